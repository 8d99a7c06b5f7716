#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QtEndian>
#include <QtGlobal>

// Picture files built byte by byte, for the cases encoders never write but readers must decode
// exactly: short colour tables, 16-bit channels, alpha fields, 16-bit PNGs with a key colour.

// What Qt's writer of format makes of image (quality as QImage::save takes it).
inline QByteArray Encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return data;
}

// A BMP built byte by byte. Rows are given top row first as the values each pixel stores (an
// index, or a 16/24/32-bit value); they are packed and stored bottom-up unless topDown.
struct TBmpLayout
{
    int HeaderSize = 40; // 12 for OS/2 1.x (3-byte colour entries)
    int Bits = 8;
    quint32 Compression = 0;
    quint32 ColoursUsed = 0;
    QList<QRgb> Table;
    QList<quint32> Masks; // stored after a 40-byte header, or inside a larger one
    bool TopDown = false;
    QList<QList<quint32>> Rows;
    QByteArray Packed; // stored as it is instead of Rows (RLE)
    int Width = 0;     // with Packed
    int Height = 0;
};

inline QByteArray BuiltBmp(const TBmpLayout &layout)
{
    const int width = layout.Packed.isEmpty() ? int(layout.Rows.first().size()) : layout.Width;
    const int height = layout.Packed.isEmpty() ? int(layout.Rows.size()) : layout.Height;
    QByteArray info(layout.HeaderSize, '\0');
    const auto put16 = [](QByteArray &b, int at, quint32 v) {
        qToLittleEndian(quint16(v), b.data() + at);
    };
    const auto put32 = [](QByteArray &b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    put32(info, 0, quint32(layout.HeaderSize));
    if (layout.HeaderSize == 12) {
        put16(info, 4, quint32(width));
        put16(info, 6, quint32(height));
        put16(info, 8, 1);
        put16(info, 10, quint32(layout.Bits));
    } else {
        put32(info, 4, quint32(width));
        put32(info, 8, quint32(layout.TopDown ? -height : height));
        put16(info, 12, 1);
        put16(info, 14, quint32(layout.Bits));
        put32(info, 16, layout.Compression);
        put32(info, 32, layout.ColoursUsed);
    }
    QByteArray extra;
    for (int i = 0; i < layout.Masks.size(); ++i) {
        if (layout.HeaderSize >= 40 + 4 * (i + 1))
            put32(info, 40 + 4 * i, layout.Masks[i]);
        else
            extra.append(QByteArray(4, '\0')), put32(extra, int(extra.size()) - 4, layout.Masks[i]);
    }
    for (const QRgb colour : layout.Table) {
        extra.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour)));
        if (layout.HeaderSize != 12)
            extra.append('\0');
    }
    QByteArray pixels = layout.Packed;
    if (pixels.isEmpty()) {
        const int rowBytes = (width * layout.Bits + 31) / 32 * 4;
        for (int r = 0; r < height; ++r) {
            const QList<quint32> &row = layout.Rows[layout.TopDown ? r : height - 1 - r];
            QByteArray bytes(rowBytes, '\0');
            for (int x = 0; x < width; ++x) {
                if (layout.Bits < 8) {
                    const int bit = x * layout.Bits;
                    bytes[bit / 8] =
                        char(uchar(bytes[bit / 8]) | row[x] << (8 - layout.Bits - bit % 8));
                } else {
                    for (int i = 0; i < layout.Bits / 8; ++i)
                        bytes[x * layout.Bits / 8 + i] = char(row[x] >> (8 * i));
                }
            }
            pixels += bytes;
        }
    }
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const quint32 offset = quint32(14 + info.size() + extra.size());
    put32(file, 2, quint32(offset + pixels.size()));
    put32(file, 10, offset);
    return file + info + extra + pixels;
}

inline quint32 Crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

inline QByteArray PngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(Crc32(body), crc.data());
    return chunk + body + crc;
}

// A 16-bit RGB PNG of (r, g, b) values, top row first, with a tRNS key colour when key is given.
inline QByteArray WideRgbPng(const QList<QList<QList<quint16>>> &rows, const QList<quint16> &key)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(rows.first().size()), header.data());
    qToBigEndian(quint32(rows.size()), header.data() + 4);
    header[8] = 16;
    header[9] = 2;
    QByteArray raw;
    for (const auto &row : rows) {
        raw.append('\0');
        for (const auto &px : row)
            for (const quint16 v : px)
                raw.append(char(v >> 8)).append(char(v));
    }
    QByteArray trns;
    for (const quint16 v : key)
        trns.append(char(v >> 8)).append(char(v));
    return QByteArray("\x89PNG\r\n\x1A\n") + PngChunk("IHDR", header) +
           (key.isEmpty() ? QByteArray() : PngChunk("tRNS", trns)) +
           PngChunk("IDAT", qCompress(raw).mid(4)) + PngChunk("IEND", QByteArray());
}

// A PNG of palette colours (colour type 3) of `bits` bits a pixel: rows of indices, top row first,
// and the palette (PLTE) as given.
inline QByteArray PalettePng(const QList<QList<int>> &rows, const QList<QRgb> &palette, int bits)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(rows.first().size()), header.data());
    qToBigEndian(quint32(rows.size()), header.data() + 4);
    header[8] = char(bits);
    header[9] = 3;
    QByteArray raw;
    for (const QList<int> &row : rows) {
        raw.append('\0');
        QByteArray packed((row.size() * bits + 7) / 8, '\0');
        for (qsizetype x = 0; x < row.size(); ++x) {
            const qsizetype bit = x * bits;
            packed[bit / 8] = char(uchar(packed[bit / 8]) | row[x] << (8 - bits - bit % 8));
        }
        raw += packed;
    }
    QByteArray plte;
    for (const QRgb colour : palette)
        plte.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
    return QByteArray("\x89PNG\r\n\x1A\n") + PngChunk("IHDR", header) + PngChunk("PLTE", plte) +
           PngChunk("IDAT", qCompress(raw).mid(4)) + PngChunk("IEND", QByteArray());
}
