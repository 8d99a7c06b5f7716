#pragma once

// The text of the arrays in a map array file's C source, shared by the map array and the block
// table written after it.

#include "output/outputBatch.h"

#include <QByteArray>
#include <QIODevice>

#include <cstdint>

namespace tessellor {

// Collects a file in memory and hands it to the device in large chunks; the first failed write
// sticks, and everything after it is dropped.
class ChunkWriter
{
public:
    explicit ChunkWriter(QIODevice &device)
        : device(device)
    {
        buffer.reserve(ChunkSize + 64);
    }

    void Append(const char *data, qsizetype size)
    {
        buffer.append(data, size);
        if (buffer.size() >= ChunkSize)
            Flush();
    }
    void Append(const QByteArray &data) { Append(data.constData(), data.size()); }
    void Append(char ch) { Append(&ch, 1); }

    bool Flush()
    {
        if (ok && !buffer.isEmpty())
            ok = WriteAll(device, buffer.constData(), buffer.size());
        buffer.clear();
        return ok;
    }

private:
    static constexpr qsizetype ChunkSize = 1 << 20;
    QIODevice &device;
    QByteArray buffer;
    bool ok = true;
};

// "0x" and the value in upper-case hexadecimal, at least digits wide.
inline void AppendHex(ChunkWriter &out, uint32_t value, int digits)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    char text[2 + 8];
    int length = 8;
    while (length > digits && ((value >> ((length - 1) * 4)) & 0xF) == 0)
        --length;
    text[0] = '0';
    text[1] = 'x';
    for (int i = 0; i < length; ++i)
        text[2 + i] = Hex[(value >> ((length - 1 - i) * 4)) & 0xF];
    out.Append(text, 2 + length);
}

// Writes the C source lines of one two-dimensional array, entries given by value(outer, inner):
// a line of "\t{e,e,...}" for each outer index, CR LF after every line.
template <typename Value>
void AppendCArray(ChunkWriter &out, const char *type, const char *name, int32_t outer,
                  int32_t inner, int digits, Value value)
{
    out.Append(type + QByteArrayLiteral(" ") + name + "[" + QByteArray::number(outer) + "][" +
               QByteArray::number(inner) + "]={\r\n");
    for (int32_t o = 0; o < outer; ++o) {
        out.Append("\t{", 2);
        for (int32_t i = 0; i < inner; ++i) {
            if (i > 0)
                out.Append(',');
            AppendHex(out, value(o, i), digits);
        }
        out.Append(o + 1 < outer ? "},\r\n" : "}\r\n", o + 1 < outer ? 4 : 3);
    }
    out.Append("};\r\n", 4);
}

// The same for a three-dimensional array [count][rows][columns]: a line for each of the count
// elements, "\t{{e,e},{e,e}}", its rows in inner braces.
template <typename Value>
void AppendCArray3(ChunkWriter &out, const char *type, const char *name, int32_t count,
                   int32_t rows, int32_t columns, int digits, Value value)
{
    out.Append(type + QByteArrayLiteral(" ") + name + "[" + QByteArray::number(count) + "][" +
               QByteArray::number(rows) + "][" + QByteArray::number(columns) + "]={\r\n");
    for (int32_t n = 0; n < count; ++n) {
        out.Append("\t{", 2);
        for (int32_t r = 0; r < rows; ++r) {
            out.Append(r > 0 ? ",{" : "{", r > 0 ? 2 : 1);
            for (int32_t c = 0; c < columns; ++c) {
                if (c > 0)
                    out.Append(',');
                AppendHex(out, value(n, r, c), digits);
            }
            out.Append('}');
        }
        out.Append(n + 1 < count ? "},\r\n" : "}\r\n", n + 1 < count ? 4 : 3);
    }
    out.Append("};\r\n", 4);
}

} // namespace tessellor
