#include "output/mapArrayFile.h"

#include "conversion/chipSheet.h"
#include "output/mapEntries.h"
#include "output/outputBatch.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace tessellor {

namespace {

QString CannotWrite(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("MapArrayFile", "Cannot write the map array file \"%1\": %2")
        .arg(QFileInfo(path).absoluteFilePath(), reason);
}

bool IsCSourceName(const QString &path)
{
    const QString extension = FileExtension(path);
    return extension == QLatin1String(".c") || extension == QLatin1String(".cpp");
}

// Collects the file in memory and hands it to the file in large blocks; the first failed write
// sticks, and everything after it is dropped.
class BlockWriter
{
public:
    explicit BlockWriter(QSaveFile &file)
        : file(file)
    {
        buffer.reserve(BlockSize + 64);
    }

    void Append(const char *data, qsizetype size)
    {
        buffer.append(data, size);
        if (buffer.size() >= BlockSize)
            Flush();
    }
    void Append(const QByteArray &data) { Append(data.constData(), data.size()); }
    void Append(char ch) { Append(&ch, 1); }

    bool Flush()
    {
        if (ok && !buffer.isEmpty())
            ok = WriteAll(file, buffer.constData(), buffer.size());
        buffer.clear();
        return ok;
    }

private:
    static constexpr qsizetype BlockSize = 1 << 20;
    QSaveFile &file;
    QByteArray buffer;
    bool ok = true;
};

// "0x" and the index in upper-case hexadecimal, at least digits wide.
void AppendHex(BlockWriter &out, uint32_t index, int digits)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    char text[2 + 8];
    int length = 8;
    while (length > digits && ((index >> ((length - 1) * 4)) & 0xF) == 0)
        --length;
    text[0] = '0';
    text[1] = 'x';
    for (int i = 0; i < length; ++i)
        text[2 + i] = Hex[(index >> ((length - 1 - i) * 4)) & 0xF];
    out.Append(text, 2 + length);
}

// Writes the C source lines of one array, entries given by value(outer, inner).
template <typename Value>
void AppendCArray(BlockWriter &out, const char *type, const char *name, int32_t outer,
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

bool Refuse(QString *error, const QString &path, const QString &reason)
{
    if (error)
        *error = CannotWrite(path, reason);
    return false;
}

} // namespace

bool MapArrayHasOrientations()
{
    return MapFlipMode != FlipNone && AppSettings.MapEntryForm == MapEntryPlain;
}

QString MapAttrPath(const QString &mapPath, bool withOrientations)
{
    if (!withOrientations || IsCSourceName(mapPath))
        return {};
    return ReplaceExtension(mapPath, QStringLiteral(".att"));
}

QString MapGridGap(const std::vector<MapRow> &map, int32_t columns, int32_t rows)
{
    for (int32_t r = 0; r < rows; ++r) {
        const size_t have = size_t(r) < map.size() ? map[size_t(r)].size() : 0;
        if (have < size_t(columns))
            return QCoreApplication::translate(
                       "MapArrayFile", "the map array lacks cell (%1, %2) of the current %3 x %4 "
                                       "grid; convert the map again.")
                .arg(qsizetype(have))
                .arg(r)
                .arg(columns)
                .arg(rows);
    }
    return {};
}

QStringList MapArrayFileTargets(const QString &mapPath, bool withOrientations)
{
    const QString attr = MapAttrPath(mapPath, withOrientations);
    return attr.isEmpty() ? QStringList{mapPath} : QStringList{mapPath, attr};
}

bool StageMapArrayFile(TOutputBatch &batch, const QString &path, QString *error)
{
    return StageMapArrayFile(batch, path, CurrentMap(), error);
}

bool StageMapArrayFile(TOutputBatch &batch, const QString &path, const TMapToWrite &map,
                       QString *error)
{
    const int32_t columns = map.Columns;
    const int32_t rows = map.Rows;
    const TPackedEntry *packed = PackedEntryFor(AppSettings.MapEntryForm);
    const bool oneByte = MapEntryBytes(AppSettings, ChipCount) == 1;
    const bool columnsFirst = AppSettings.MapArrayOrder == MapOrderColumnsFirst;
    const bool cSource = IsCSourceName(path);
    const bool withAttr = MapArrayHasOrientations();

    if (packed && uint32_t(std::max(ChipCount, 0)) > packed->Chips)
        return Refuse(error, path,
                      QCoreApplication::translate("MapArrayFile",
                                                  "the map uses %1 chips, but %2 entries hold chip "
                                                  "numbers up to %3 only (%4 chips).")
                          .arg(ChipCount)
                          .arg(QLatin1String(packed->Name))
                          .arg(packed->Chips - 1)
                          .arg(packed->Chips));

    // Everything that would make the file wrong is refused before the file is touched.
    const QString gap = MapGridGap(map.Map, columns, rows);
    if (!gap.isEmpty()) {
        if (error)
            *error = CannotWrite(path, gap);
        return false;
    }
    const uint32_t largest = packed ? packed->Chips - 1 : oneByte ? 0xFFu : 0xFFFFu;
    for (int32_t r = 0; r < rows; ++r) {
        const MapRow &row = map.Map[size_t(r)];
        for (int32_t c = 0; c < columns; ++c) {
            if (packed && (map.Orientation(c, r) & OrientD))
                return Refuse(error, path,
                              QCoreApplication::translate(
                                  "MapArrayFile",
                                  "cell (%1, %2) takes its chip turned, which %3 entries cannot "
                                  "say; convert without turning (--flip mirror).")
                                  .arg(c)
                                  .arg(r)
                                  .arg(QLatin1String(packed->Name)));
            if (packed && row[size_t(c)] > largest)
                return Refuse(error, path,
                              QCoreApplication::translate(
                                  "MapArrayFile", "cell (%1, %2) holds chip %3, but %4 entries "
                                                  "hold chip numbers up to %5 only.")
                                  .arg(c)
                                  .arg(r)
                                  .arg(row[size_t(c)])
                                  .arg(QLatin1String(packed->Name))
                                  .arg(largest));
            if (row[size_t(c)] > largest) {
                if (error)
                    *error = CannotWrite(
                        path,
                        (oneByte ? QCoreApplication::translate(
                                       "MapArrayFile",
                                       "the map holds chip indices that one-byte entries cannot "
                                       "hold (%1 at column %2, row %3); convert the map again.")
                                 : QCoreApplication::translate(
                                       "MapArrayFile",
                                       "the map holds chip indices that two-byte entries cannot "
                                       "hold (%1 at column %2, row %3); use larger chips or a map "
                                       "with fewer distinct chips."))
                            .arg(row[size_t(c)])
                            .arg(c)
                            .arg(r));
                return false;
            }
        }
    }

    // Written beside the target and renamed over it only when complete, so a failure keeps the
    // old file and never leaves half a map.
    QString reason;
    QSaveFile *opened = batch.Open(path, &reason);
    if (!opened) {
        if (error)
            *error = CannotWrite(path, reason);
        return false;
    }
    QSaveFile &file = *opened;
    BlockWriter out(file);
    const int32_t outer = columnsFirst ? columns : rows;
    const int32_t inner = columnsFirst ? rows : columns;
    const auto entry = [&map, columnsFirst](int32_t o, int32_t i) {
        return columnsFirst ? map.Map[size_t(i)][size_t(o)] : map.Map[size_t(o)][size_t(i)];
    };
    const auto attr = [&map, columnsFirst](int32_t o, int32_t i) -> uint32_t {
        return columnsFirst ? map.Orientation(o, i) : map.Orientation(i, o);
    };
    // A packed entry carries the chip and its flags in the console's bits.
    const auto value = [&](int32_t o, int32_t i) -> uint32_t {
        return packed ? PackEntry(*packed, entry(o, i), uint8_t(attr(o, i))) : entry(o, i);
    };
    if (cSource) {
        const char *type = oneByte ? "BYTE" : "WORD";
        // Single-byte text with the Shift_JIS multiplication sign, CR LF after every line.
        out.Append("//MAP SIZE " + QByteArray::number(columns) + "\x81\x7E" +
                   QByteArray::number(rows) + "\r\n");
        AppendCArray(out, type, "mapData", outer, inner, oneByte ? 2 : 4, value);
        if (withAttr)
            AppendCArray(out, "BYTE", "mapAttr", outer, inner, 2, attr);
    } else {
        for (int32_t o = 0; o < outer; ++o) {
            for (int32_t i = 0; i < inner; ++i) {
                const uint32_t index = value(o, i);
                if (oneByte) {
                    out.Append(char(index));
                } else if (packed && packed->BigEndian) {
                    const char bytes[2] = {char((index >> 8) & 0xFF), char(index & 0xFF)};
                    out.Append(bytes, 2);
                } else {
                    const char bytes[2] = {char(index & 0xFF), char(index >> 8)};
                    out.Append(bytes, 2);
                }
            }
        }
    }
    if (!out.Flush()) {
        if (error)
            *error = CannotWrite(path, WriteFailureReason(file));
        return false;
    }

    batch.Report << QStringLiteral("マップ配列出力結果")
                 << QStringLiteral("ファイル名：\"%1\"").arg(path)
                 << QStringLiteral("出力サイズ：%1×%2").arg(columns).arg(rows)
                 << (oneByte ? QStringLiteral("フォーマット：BYTE")
                             : QStringLiteral("フォーマット：WORD"))
                 << (columnsFirst ? QStringLiteral("マップ配列：[横][縦]")
                                  : QStringLiteral("マップ配列：[縦][横]"));
    if (packed)
        batch.Report << QCoreApplication::translate("MapArrayFile", "Entries: %1")
                            .arg(QLatin1String(packed->Name));
    if (!withAttr)
        return true;
    if (cSource) {
        batch.Report << QCoreApplication::translate("MapArrayFile",
                                                    "Orientations: mapAttr in the same file");
        return true;
    }
    // One byte a cell in the map array's order: bit 0 H, bit 1 V, bit 2 D.
    const QString attrPath = MapAttrPath(path, true);
    QByteArray bytes;
    bytes.reserve(qsizetype(outer) * inner);
    for (int32_t o = 0; o < outer; ++o) {
        for (int32_t i = 0; i < inner; ++i)
            bytes.append(char(attr(o, i)));
    }
    QString attrReason;
    if (!batch.Add(attrPath, bytes, &attrReason))
        return Refuse(error, attrPath, attrReason);
    batch.Report
        << QCoreApplication::translate("MapArrayFile", "Orientations: \"%1\"").arg(attrPath);
    return true;
}

bool WriteMapArrayFile(const QString &path, QString *error)
{
    return SaveTogether(
        MapArrayFileTargets(path),
        [&](TOutputBatch &batch, QString *e) { return StageMapArrayFile(batch, path, e); }, error);
}

} // namespace tessellor
