/*
 * Reads a map array file back into a TMapArrayData, with the grid's entries kept row by row
 * whatever order the file uses. ReadMapArrayFile loads the whole file and chooses by extension: C
 * source is checked line by line against the exact form the writer prints, and a binary file is
 * checked against the grid, width and order that the layout must give. For a binary map, the
 * ".att" orientations or the ".blk" block table beside it are then read. Packed entries are split
 * into chip, orientation and sub-palette, and bits no entry should carry are kept as stray bits.
 * ReadBlockTableFile reads a block table alone. Results are built in a local value and moved into
 * the caller's only on success.
 */
#include "output/mapArrayReader.h"

#include "output/blockTableFile.h"
#include "output/fail.h"
#include "output/mapEntries.h"
#include "settings/fileNames.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tessellor {

namespace {

// Entry number of cell (c, r) in a file's entry order.
size_t EntryNumber(int32_t c, int32_t r, int32_t columns, int32_t rows, int32_t order)
{
    // Rows first numbers a cell r * columns + c, and columns first numbers it c * rows + r. For
    // example, cell (1, 2) of a 4 x 3 grid is entry 9 rows first and entry 5 columns first. The
    // size_t casts keep a large grid's product out of int32.
    return order == MapOrderRowsFirst ? size_t(r) * size_t(columns) + size_t(c)
                                      : size_t(c) * size_t(rows) + size_t(r);
}

// A binary map array has no header, so the layout must give its grid, its entry width and its
// order. The file must hold exactly columns x rows entries of that width, with no more and no
// fewer bytes.
bool ReadBinary(const QString &path, const QByteArray &bytes, const TMapFileLayout &layout,
                TMapArrayData &map, QString *error)
{
    if (layout.Columns <= 0 || layout.Rows <= 0 ||
        (layout.EntryBytes != 1 && layout.EntryBytes != 2) ||
        (layout.Order != MapOrderRowsFirst && layout.Order != MapOrderColumnsFirst))
        return Fail(error,
                    QCoreApplication::translate(
                        "MapArrayReader", "\"%1\" is a binary map array file: its grid, entry "
                                          "width (1 or 2 bytes) and order (0 or 1) must be given.")
                        .arg(path));
    // Counted in int64 so that two large int32 sides cannot overflow. For example, a 40 x 30 grid
    // of two-byte entries must be exactly 2400 bytes.
    const int64_t cells = int64_t(layout.Columns) * layout.Rows;
    const int64_t expected = cells * layout.EntryBytes;
    if (bytes.size() != expected)
        return Fail(
            error, QCoreApplication::translate("MapArrayReader",
                                               "\"%1\" holds %2 bytes; %3 x %4 entries of %5 bytes "
                                               "take %6.")
                       .arg(path)
                       .arg(bytes.size())
                       .arg(layout.Columns)
                       .arg(layout.Rows)
                       .arg(layout.EntryBytes)
                       .arg(expected));

    map.Columns = layout.Columns;
    map.Rows = layout.Rows;
    map.EntryBytes = layout.EntryBytes;
    map.Order = layout.Order;
    map.Indices.assign(size_t(cells), 0u);
    const TPackedEntry *packed = PackedEntryFor(layout.EntryForm);
    // In the two-array form, the file holds every cell's low byte first and then every cell's high
    // byte, each half in the map's order. This form applies only to two-byte entries without
    // blocks, because block numbers are plain numbers.
    const bool twoArrays = packed && packed->TwoArrays && map.EntryBytes == 2 && !layout.Blocks();
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    for (int32_t r = 0; r < map.Rows; ++r) {
        for (int32_t c = 0; c < map.Columns; ++c) {
            const size_t entry = EntryNumber(c, r, map.Columns, map.Rows, map.Order);
            const size_t at = entry * size_t(map.EntryBytes);
            // A one-byte entry is just this byte. The two-byte cases below replace it.
            uint32_t index = data[at];
            if (twoArrays)
                index = data[entry] | uint32_t(data[size_t(cells) + entry]) << 8;
            else if (map.EntryBytes == 2)
                index = packed && packed->BigEndian ? (index << 8) | data[at + 1]
                                                    : index | uint32_t(data[at + 1]) << 8;
            // Indices is always row-major, whatever order the file was stored in.
            map.Indices[size_t(r) * size_t(map.Columns) + size_t(c)] = index;
        }
    }
    return true;
}

// Reads the C source the writer writes, line by line, and says where it departs from that form.
class CSourceReader
{
public:
    // Only a reference to bytes is kept, so the text must outlive the reader.
    CSourceReader(const QString &path, const QByteArray &bytes)
        : path(path)
        , bytes(bytes)
    {}

    QString Error() const { return error; }

    // The next line without its CR LF; false at the end of the text or on a bad line end.
    bool NextLine(QByteArrayView &line)
    {
        // The count rises before the line is read, so Bad reports the line being read, counting
        // from 1. At the end of the text it names the line after the last one.
        ++lineNumber;
        if (pos >= bytes.size())
            return Bad(QT_TRANSLATE_NOOP("MapArrayReader", "the text ends early"));
        // Every line must end in CR LF, including the last. A file whose last line has no LF is
        // refused.
        const qsizetype lf = bytes.indexOf('\n', pos);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        line = QByteArrayView(bytes).sliced(pos, end - pos);
        if (lf < 0 || !line.endsWith('\r'))
            return Bad(QT_TRANSLATE_NOOP("MapArrayReader", "the line does not end in CR LF"));
        line.chop(1);
        if (line.contains('\r'))
            return Bad(QT_TRANSLATE_NOOP("MapArrayReader", "a lone CR inside the line"));
        pos = lf + 1;
        return true;
    }
    // Tells whether anything follows the line last read. Used after the final "};" to refuse
    // trailing text.
    bool AtEnd() const { return pos >= bytes.size(); }

    // what is a QT_TRANSLATE_NOOP text in the MapArrayReader context, so it is translated only
    // here. The result is the error "path" line N: what. It returns false so that callers can
    // return it directly.
    bool Bad(const char *what)
    {
        error = QCoreApplication::translate("MapArrayReader", "\"%1\" line %2: %3.")
                    .arg(path)
                    .arg(lineNumber)
                    .arg(QCoreApplication::translate("MapArrayReader", what));
        return false;
    }

    // Takes literal from the front of text.
    static bool Take(QByteArrayView &text, QByteArrayView literal)
    {
        // On a mismatch, text is left as it was, so callers can try another literal.
        if (!text.startsWith(literal))
            return false;
        text = text.sliced(literal.size());
        return true;
    }

    // Takes a decimal count as printf's %d writes it (no sign, no leading zero) within int32.
    static bool TakeCount(QByteArrayView &text, int32_t &value)
    {
        // For example, "12][" gives 12 and leaves "][". "0" alone is taken, but "07", an empty run
        // of digits, a sign and anything above INT32_MAX are refused.
        qsizetype n = 0;
        int64_t v = 0;
        while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
            v = v * 10 + (text[n] - '0');
            if (v > std::numeric_limits<int32_t>::max())
                return false;
            ++n;
        }
        if (n == 0 || (n > 1 && text[0] == '0'))
            return false;
        value = int32_t(v);
        text = text.sliced(n);
        return true;
    }

    // Takes an entry as "0x%02X" or "0x%04X" writes it.
    static bool TakeEntry(QByteArrayView &text, int digits, uint32_t &value)
    {
        // Only uppercase hex digits count, as %X writes them. With two digits, "0x0A" is taken,
        // "0xA" is too short and "0x00A" has a needless zero. "0x1A3" is taken as 0x1A3, so an
        // entry wider than its declaration still reaches the stray-bit check.
        if (!Take(text, "0x"))
            return false;
        qsizetype n = 0;
        uint64_t v = 0;
        while (n < text.size()) {
            const char ch = text[n];
            int d;
            if (ch >= '0' && ch <= '9')
                d = ch - '0';
            else if (ch >= 'A' && ch <= 'F')
                d = ch - 'A' + 10;
            else
                break;
            v = v * 16 + uint64_t(d);
            // The check on each digit stops the value before it can pass uint32, so a long run of
            // digits cannot wrap.
            if (v > std::numeric_limits<uint32_t>::max())
                return false;
            ++n;
        }
        // At least the field width, and no more digits than the value needs beyond it.
        if (n < digits || (n > digits && text[0] == '0'))
            return false;
        value = uint32_t(v);
        text = text.sliced(n);
        return true;
    }

private:
    QString path;
    const QByteArray &bytes;
    // The offset of the first byte not yet read. It advances only past a well-formed line.
    qsizetype pos = 0;
    int lineNumber = 0;
    QString error;
};

bool ReadCSource(const QString &path, const QByteArray &bytes, const TMapFileLayout &layout,
                 TMapArrayData &map, QString *error)
{
    CSourceReader in(path, bytes);
    QByteArrayView line;
    // Marks the current line as bad and reports the result through Fail, which gives the false
    // that each caller returns.
    const auto bad = [&](const char *what) {
        in.Bad(what);
        return Fail(error, in.Error());
    };

    int32_t columns = 0, rows = 0;
    if (!in.NextLine(line))
        return Fail(error, in.Error());
    if (!CSourceReader::Take(line, "//MAP SIZE ") || !CSourceReader::TakeCount(line, columns) ||
        !CSourceReader::Take(line, "\x81\x7E") || !CSourceReader::TakeCount(line, rows) ||
        !line.isEmpty())
        return bad(QT_TRANSLATE_NOOP(
            "MapArrayReader",
            "expected \"//MAP SIZE \", the columns, the sign 0x81 0x7E and the rows"));
    // TakeCount takes no sign, so only zero is left to refuse here.
    if (columns == 0 || rows == 0)
        return bad(QT_TRANSLATE_NOOP("MapArrayReader", "the map has no cells"));
    // Every entry takes at least "0x00": a file that declares more than its bytes can hold is
    // refused before room is made for them (a base block table is read with no grid to match).
    const auto beyondTheFile = [&bytes](uint64_t entries) {
        // Each entry takes at least the four characters "0x00". A file of 100 bytes can therefore
        // hold at most 25 entries. A larger declared count is refused before assign makes room for
        // it.
        return entries > uint64_t(bytes.size()) / 4;
    };
    if (beyondTheFile(uint64_t(columns) * uint64_t(rows)))
        return bad(QT_TRANSLATE_NOOP("MapArrayReader",
                                     "the map size declares more entries than the file holds"));

    if (!in.NextLine(line))
        return Fail(error, in.Error());
    int32_t entryBytes = 0, outer = 0, inner = 0;
    if (CSourceReader::Take(line, "BYTE"))
        entryBytes = 1;
    else if (CSourceReader::Take(line, "WORD"))
        entryBytes = 2;
    // The declaration must be complete with nothing after "={". Its two counts are checked against
    // the map size below.
    if (entryBytes == 0 || !CSourceReader::Take(line, " mapData[") ||
        !CSourceReader::TakeCount(line, outer) || !CSourceReader::Take(line, "][") ||
        !CSourceReader::TakeCount(line, inner) || !CSourceReader::Take(line, "]={") ||
        !line.isEmpty())
        return bad(QT_TRANSLATE_NOOP(
            "MapArrayReader", "expected \"BYTE mapData[a][b]={\" or \"WORD mapData[a][b]={\""));

    // Each side is checked only when the layout gives it (> 0).
    if ((layout.Columns > 0 && layout.Columns != columns) ||
        (layout.Rows > 0 && layout.Rows != rows))
        return Fail(error, QCoreApplication::translate(
                               "MapArrayReader", "\"%1\" holds a %2 x %3 map; expected %4 x %5.")
                               .arg(path)
                               .arg(columns)
                               .arg(rows)
                               .arg(layout.Columns)
                               .arg(layout.Rows));
    // The declaration gives the order, unless the grid is square.
    const bool rowsFirst = outer == rows && inner == columns;
    const bool columnsFirst = outer == columns && inner == rows;
    if (!rowsFirst && !columnsFirst)
        return bad(QT_TRANSLATE_NOOP(
            "MapArrayReader", "the array's dimensions are not those of the map size in line 1"));
    // An order of -1 means the order is not given. A square grid larger than 1 x 1 matches both
    // readings, so it is refused. For example, a 3 x 3 grid declared as mapData[3][3] is refused,
    // while a 4 x 3 grid declared as mapData[3][4] is read rows first.
    int32_t order = layout.Order;
    if (order == -1) {
        if (rowsFirst && columnsFirst && columns > 1)
            return Fail(error,
                        QCoreApplication::translate(
                            "MapArrayReader", "\"%1\" declares a square map, which does not tell "
                                              "its order: give the order.")
                            .arg(path));
        order = rowsFirst ? MapOrderRowsFirst : MapOrderColumnsFirst;
    } else if (order != MapOrderRowsFirst && order != MapOrderColumnsFirst) {
        return Fail(error, QCoreApplication::translate("MapArrayReader",
                                                       "Map array order %1 is neither 0 nor 1.")
                               .arg(order));
    } else if (!(order == MapOrderRowsFirst ? rowsFirst : columnsFirst)) {
        return Fail(error,
                    QCoreApplication::translate("MapArrayReader",
                                                "\"%1\" declares mapData[%2][%3], which is not the "
                                                "order %4 for a %5 x %6 map.")
                        .arg(path)
                        .arg(outer)
                        .arg(inner)
                        .arg(order == MapOrderRowsFirst ? QString::fromUtf8("[縦][横]")
                                                        : QString::fromUtf8("[横][縦]"))
                        .arg(columns)
                        .arg(rows));
    }
    // Two byte arrays (gbc) declare BYTE entries, two bytes a cell in all.
    const TPackedEntry *packed = PackedEntryFor(layout.EntryForm);
    const bool twoArrays = packed && packed->TwoArrays && !layout.Blocks();
    // In the two-array form, the file declares BYTE even though the layout counts two bytes a
    // cell, so a given width of 2 is expected as BYTE. A width of 0 accepts whatever the file
    // declares.
    const int32_t declared = twoArrays && layout.EntryBytes != 0 ? 1 : layout.EntryBytes;
    if (declared != 0 && declared != entryBytes)
        return Fail(error, QCoreApplication::translate("MapArrayReader",
                                                       "\"%1\" declares %2 entries; expected %3.")
                               .arg(path, QLatin1String(entryBytes == 1 ? "BYTE" : "WORD"),
                                    QLatin1String(declared == 1 ? "BYTE" : "WORD")));

    map.Columns = columns;
    map.Rows = rows;
    map.EntryBytes = entryBytes;
    map.Order = order;
    // Every cell starts at 0 and is set as the body is read.
    map.Indices.assign(size_t(columns) * size_t(rows), 0u);
    // The body of one declared array: a "\t{e,e,...}," line for each outer index, then "};". Each
    // entry goes to its cell, the same way for mapData and for mapAttr.
    const auto readBody = [&](int digits, const char *entryProblem, uint32_t maximum,
                              const auto &store) {
        // Line i holds the entries of outer index i. For example, a columns-first 4 x 3 map holds
        // entry j = 1 of line i = 2 at column 2, row 1, which is cell 1 * 4 + 2 = 6.
        for (int32_t i = 0; i < outer; ++i) {
            if (!in.NextLine(line))
                return Fail(error, in.Error());
            if (!CSourceReader::Take(line, "\t{"))
                return bad(QT_TRANSLATE_NOOP("MapArrayReader", "expected a tab and \"{\""));
            for (int32_t j = 0; j < inner; ++j) {
                uint32_t value = 0;
                if (j > 0 && !CSourceReader::Take(line, ","))
                    return bad(QT_TRANSLATE_NOOP("MapArrayReader",
                                                 "fewer entries than the array declares"));
                // maximum bounds the value. For mapData it is UINT32_MAX, so an entry wider than
                // declared is kept for the stray-bit check.
                if (!CSourceReader::TakeEntry(line, digits, value) || value > maximum)
                    return bad(entryProblem);
                const int32_t c = order == 0 ? j : i;
                const int32_t r = order == 0 ? i : j;
                store(size_t(r) * size_t(columns) + size_t(c), value);
            }
            if (!CSourceReader::Take(line, "}"))
                return bad(QT_TRANSLATE_NOOP("MapArrayReader",
                                             "more entries than the array declares, or no \"}\""));
            // Every row line except the last ends in ",", and the last has nothing after "}".
            if (i + 1 < outer ? line != QByteArrayView(",") : !line.isEmpty())
                return bad(i + 1 < outer
                               ? QT_TRANSLATE_NOOP("MapArrayReader", "expected \",\" after \"}\"")
                               : QT_TRANSLATE_NOOP("MapArrayReader", "text after the last \"}\""));
        }
        if (!in.NextLine(line))
            return Fail(error, in.Error());
        if (line != QByteArrayView("};"))
            return bad(QT_TRANSLATE_NOOP("MapArrayReader", "expected \"};\""));
        return true;
    };
    const char *const entryProblem =
        entryBytes == 1
            ? QT_TRANSLATE_NOOP("MapArrayReader", "expected an entry as 0x%02X writes it")
            : QT_TRANSLATE_NOOP("MapArrayReader", "expected an entry as 0x%04X writes it");
    // mapData always comes first, and its entries may be wider than the declared width.
    if (!readBody(entryBytes * 2, entryProblem, UINT32_MAX,
                  [&](size_t cell, uint32_t value) { map.Indices[cell] = value; }))
        return false;
    // The head of mapAttr, which has mapData's dimensions.
    const auto readAttrHeader = [&]() {
        if (!in.NextLine(line))
            return Fail(error, in.Error());
        int32_t attrOuter = 0, attrInner = 0;
        if (!CSourceReader::Take(line, "BYTE mapAttr[") ||
            !CSourceReader::TakeCount(line, attrOuter) || !CSourceReader::Take(line, "][") ||
            !CSourceReader::TakeCount(line, attrInner) || !CSourceReader::Take(line, "]={") ||
            !line.isEmpty() || attrOuter != outer || attrInner != inner)
            return bad(QT_TRANSLATE_NOOP("MapArrayReader",
                                         "expected \"BYTE mapAttr[a][b]={\" with mapData's "
                                         "dimensions"));
        return true;
    };
    // The second array holds each cell's high byte, added above the low byte. The map then counts
    // two bytes a cell, as a binary two-array file does.
    if (twoArrays && entryBytes == 1) {
        // The attributes: mapAttr of mapData's dimensions, the high byte of every entry.
        if (!readAttrHeader())
            return false;
        if (!readBody(2, entryProblem, UINT32_MAX,
                      [&](size_t cell, uint32_t value) { map.Indices[cell] |= value << 8; }))
            return false;
        map.EntryBytes = 2;
    }
    // Orientations go in their own mapAttr array only when there are no blocks. With blocks, they
    // belong to metaAttr instead.
    if (layout.Orientations && !layout.Blocks()) {
        // mapAttr: the same dimensions, one "0x%02X" byte a cell.
        if (!readAttrHeader())
            return false;
        map.Orientations.assign(size_t(columns) * size_t(rows), 0);
        if (!readBody(
                2, QT_TRANSLATE_NOOP("MapArrayReader", "expected an orientation from 0x00 to 0x07"),
                7, [&](size_t cell, uint32_t value) { map.Orientations[cell] = uint8_t(value); }))
            return false;
    }
    // A block table follows mapData, so the map's Indices are block numbers here.
    if (layout.Blocks()) {
        // metaTiles[count][h][w]: a "\t{{e,e},{e,e}}," line for each block, then "};"; and
        // metaAttr of the same dimensions with orientations.
        int32_t count = 0;
        const auto readTable = [&](const char *name, bool attr) {
            if (!in.NextLine(line))
                return Fail(error, in.Error());
            // Only metaTiles may declare WORD cells, and metaAttr must be BYTE. bytes = 0 marks a
            // declaration that starts with neither.
            int32_t bytes = 1, n = 0, h = 0, w = 0;
            if (!attr && CSourceReader::Take(line, "WORD"))
                bytes = 2;
            else if (!CSourceReader::Take(line, "BYTE"))
                bytes = 0;
            if (bytes == 0 || !CSourceReader::Take(line, " ") || !CSourceReader::Take(line, name) ||
                !CSourceReader::Take(line, "[") || !CSourceReader::TakeCount(line, n) ||
                !CSourceReader::Take(line, "][") || !CSourceReader::TakeCount(line, h) ||
                !CSourceReader::Take(line, "][") || !CSourceReader::TakeCount(line, w) ||
                !CSourceReader::Take(line, "]={") || !line.isEmpty())
                return bad(attr ? QT_TRANSLATE_NOOP("MapArrayReader",
                                                    "expected \"BYTE metaAttr[n][h][w]={\"")
                                : QT_TRANSLATE_NOOP("MapArrayReader",
                                                    "expected \"BYTE metaTiles[n][h][w]={\" or "
                                                    "\"WORD metaTiles[n][h][w]={\""));
            // The block size is not optional: it must equal the layout's BlockWidth and
            // BlockHeight.
            if (h != layout.BlockHeight || w != layout.BlockWidth)
                return Fail(error, QCoreApplication::translate(
                                       "MapArrayReader",
                                       "\"%1\" declares blocks of %2 x %3 cells; expected %4 x %5.")
                                       .arg(path)
                                       .arg(w)
                                       .arg(h)
                                       .arg(layout.BlockWidth)
                                       .arg(layout.BlockHeight));
            // count is set by metaTiles, so metaAttr must be read after it and must describe the
            // same number of blocks.
            if (attr && n != count)
                return bad(QT_TRANSLATE_NOOP("MapArrayReader",
                                             "metaAttr does not hold as many blocks as metaTiles"));
            if (!attr) {
                if (layout.BlockEntryBytes != 0 && layout.BlockEntryBytes != bytes)
                    return Fail(
                        error,
                        QCoreApplication::translate("MapArrayReader",
                                                    "\"%1\" declares %2 block cells; expected %3.")
                            .arg(path, QLatin1String(bytes == 1 ? "BYTE" : "WORD"),
                                 QLatin1String(layout.BlockEntryBytes == 1 ? "BYTE" : "WORD")));
                // This is the same bound as the map's entries, applied before BlockChips is
                // allocated.
                if (beyondTheFile(uint64_t(n) * uint64_t(w) * uint64_t(h)))
                    return bad(QT_TRANSLATE_NOOP(
                        "MapArrayReader", "metaTiles declares more entries than the file holds"));
                // BlockChips is sized here for the whole table. metaAttr's BlockOrientations then
                // takes the same size.
                count = n;
                map.BlockEntryBytes = bytes;
                map.BlockChips.assign(size_t(n) * size_t(w) * size_t(h), 0u);
            } else {
                map.BlockOrientations.assign(map.BlockChips.size(), 0);
            }
            const int digits = bytes * 2;
            size_t at = 0;
            // at runs through the table block by block, row by row, giving (b * h + y) * w + x.
            // For example, with 2 x 2 blocks, block 1, row 0, column 1 is entry 5.
            for (int32_t b = 0; b < n; ++b) {
                if (!in.NextLine(line))
                    return Fail(error, in.Error());
                if (!CSourceReader::Take(line, "\t{"))
                    return bad(QT_TRANSLATE_NOOP("MapArrayReader", "expected a tab and \"{\""));
                for (int32_t y = 0; y < h; ++y) {
                    if ((y > 0 && !CSourceReader::Take(line, ",")) ||
                        !CSourceReader::Take(line, "{"))
                        return bad(QT_TRANSLATE_NOOP("MapArrayReader",
                                                     "expected \"{\" before a row of a block"));
                    for (int32_t x = 0; x < w; ++x) {
                        uint32_t value = 0;
                        if (x > 0 && !CSourceReader::Take(line, ","))
                            return bad(QT_TRANSLATE_NOOP("MapArrayReader",
                                                         "fewer entries than the array declares"));
                        // Orientations use only bits 0 to 2, so any value above 7 is refused.
                        if (!CSourceReader::TakeEntry(line, digits, value) || (attr && value > 7))
                            return bad(
                                attr
                                    ? QT_TRANSLATE_NOOP("MapArrayReader",
                                                        "expected an orientation from 0x00 to 0x07")
                                : bytes == 1
                                    ? QT_TRANSLATE_NOOP("MapArrayReader",
                                                        "expected an entry as 0x%02X writes it")
                                    : QT_TRANSLATE_NOOP("MapArrayReader",
                                                        "expected an entry as 0x%04X writes it"));
                        if (attr)
                            map.BlockOrientations[at++] = uint8_t(value);
                        else
                            map.BlockChips[at++] = value;
                    }
                    if (!CSourceReader::Take(line, "}"))
                        return bad(QT_TRANSLATE_NOOP(
                            "MapArrayReader", "more entries than the array declares, or no \"}\""));
                }
                if (!CSourceReader::Take(line, "}"))
                    return bad(QT_TRANSLATE_NOOP("MapArrayReader",
                                                 "more rows than the array declares, or no \"}\""));
                if (b + 1 < n ? line != QByteArrayView(",") : !line.isEmpty())
                    return bad(
                        b + 1 < n
                            ? QT_TRANSLATE_NOOP("MapArrayReader", "expected \",\" after \"}\"")
                            : QT_TRANSLATE_NOOP("MapArrayReader", "text after the last \"}\""));
            }
            if (!in.NextLine(line))
                return Fail(error, in.Error());
            if (line != QByteArrayView("};"))
                return bad(QT_TRANSLATE_NOOP("MapArrayReader", "expected \"};\""));
            return true;
        };
        // metaAttr is read only when the layout asks for orientations. It must come after
        // metaTiles, which sets count.
        if (!readTable("metaTiles", false) || (layout.Orientations && !readTable("metaAttr", true)))
            return false;
        map.BlockWidth = layout.BlockWidth;
        map.BlockHeight = layout.BlockHeight;
        map.BlockCount = count;
    }
    // Nothing may follow the last "};", not even an empty line.
    if (!in.AtEnd())
        return bad(QT_TRANSLATE_NOOP("MapArrayReader", "text after \"};\""));
    return true;
}

// A block table file: whole blocks of entries of layout's width, in layout's byte order.
bool ReadBinaryTable(const QString &path, const QByteArray &bytes, const TMapFileLayout &layout,
                     TMapArrayData &map, QString *error)
{
    // A binary block table has no header. It must be whole blocks of the given width: for example,
    // 2 x 2 blocks of two-byte cells take 8 bytes a block, so a 40-byte file holds 5 blocks.
    if (layout.BlockEntryBytes != 1 && layout.BlockEntryBytes != 2)
        return Fail(error, QCoreApplication::translate(
                               "MapArrayReader", "\"%1\" is a binary block table: the width of its "
                                                 "entries (1 or 2 bytes) must be given.")
                               .arg(path));
    const int64_t blockBytes =
        int64_t(layout.BlockWidth) * layout.BlockHeight * layout.BlockEntryBytes;
    // BlockCount is int32, so a file with more blocks than int32 can hold is refused as well.
    if (bytes.size() % blockBytes != 0 || bytes.size() / blockBytes > INT32_MAX)
        return Fail(error, QCoreApplication::translate(
                               "MapArrayReader",
                               "\"%1\" holds %2 bytes, which is no whole number of blocks of "
                               "%3 x %4 entries of %5 bytes (%6 bytes a block).")
                               .arg(path)
                               .arg(bytes.size())
                               .arg(layout.BlockWidth)
                               .arg(layout.BlockHeight)
                               .arg(layout.BlockEntryBytes)
                               .arg(blockBytes));
    const TPackedEntry *packed = PackedEntryFor(layout.EntryForm);
    // The byte order follows the map's: the high byte comes first only in a packed form marked
    // BigEndian.
    const bool bigEndian = packed && packed->BigEndian;
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const size_t cells = size_t(bytes.size()) / size_t(layout.BlockEntryBytes);
    map.BlockWidth = layout.BlockWidth;
    map.BlockHeight = layout.BlockHeight;
    map.BlockCount = int32_t(bytes.size() / blockBytes);
    map.BlockEntryBytes = layout.BlockEntryBytes;
    map.BlockChips.assign(cells, 0u);
    for (size_t i = 0; i < cells; ++i) {
        if (layout.BlockEntryBytes == 1)
            map.BlockChips[i] = data[i];
        else
            map.BlockChips[i] = bigEndian ? uint32_t(data[2 * i]) << 8 | data[2 * i + 1]
                                          : data[2 * i] | uint32_t(data[2 * i + 1]) << 8;
    }
    return true;
}

// The orientations of a binary block table, one byte a cell.
bool ReadBlockAttr(const QString &path, TMapArrayData &map, QString *error)
{
    // The ".att" file of a block table must hold exactly one byte for each cell of BlockChips, so
    // BlockChips must already be read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QCoreApplication::translate("MapArrayReader", "Cannot read \"%1\": %2")
                               .arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (size_t(bytes.size()) != map.BlockChips.size())
        return Fail(error, QCoreApplication::translate(
                               "MapArrayReader", "\"%1\" holds %2 bytes; the orientations of %3 "
                                                 "blocks of %4 x %5 cells take %6.")
                               .arg(path)
                               .arg(bytes.size())
                               .arg(map.BlockCount)
                               .arg(map.BlockWidth)
                               .arg(map.BlockHeight)
                               .arg(qsizetype(map.BlockChips.size())));
    map.BlockOrientations.assign(map.BlockChips.size(), 0);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto value = uint8_t(bytes[i]);
        // The error names the cell within its block and the block's number. For example, with 2 x
        // 2 blocks, byte 6 is cell 2 of block 1.
        if (value > 7)
            return Fail(error, QCoreApplication::translate(
                                   "MapArrayReader",
                                   "\"%1\": cell %2 of block %3 has the orientation %4; only bits "
                                   "0 to 2 (H, V, D) are defined.")
                                   .arg(path)
                                   .arg(i % (qsizetype(map.BlockWidth) * map.BlockHeight))
                                   .arg(i / (qsizetype(map.BlockWidth) * map.BlockHeight))
                                   .arg(value));
        map.BlockOrientations[size_t(i)] = value;
    }
    return true;
}

// Packed entries taken apart in place: entries keep the chips, orientations (and, with palettes,
// the sub-palettes) are filled beside them, and noteStray(i, bits) hears of every bit the form
// never sets.
template <typename NoteStray>
void UnpackEntries(const TPackedEntry &packed, bool palettes, std::vector<uint32_t> &entries,
                   std::vector<uint8_t> &orientations, std::vector<uint8_t> &subPalettes,
                   const NoteStray &noteStray)
{
    // Orientations are always reset. Sub-palettes are reset only with palettes and are otherwise
    // left as they were.
    orientations.assign(entries.size(), 0);
    if (palettes)
        subPalettes.assign(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint32_t chip = 0;
        uint8_t orientation = 0;
        // The stray bits are taken before entries[i] is overwritten by the chip. Only the low 16
        // bits go to UnpackEntry, so higher bits survive only through noteStray.
        noteStray(i, StrayEntryBits(packed, entries[i], palettes));
        UnpackEntry(packed, uint16_t(entries[i]), chip, orientation);
        if (palettes)
            subPalettes[i] = uint8_t(EntryPalette(packed, uint16_t(entries[i])));
        entries[i] = chip;
        orientations[i] = orientation;
    }
}

// The table's entries taken apart as the map's are: a packed entry's chip and flags, and the
// bits the writer never sets.
bool FinishBlockTable(const QString &path, const TMapFileLayout &layout, TMapArrayData &map,
                      QString *error)
{
    const TPackedEntry *packed = PackedEntryFor(layout.EntryForm);
    // BlockStrayBits stays empty until the first entry with stray bits, so a clean table leaves it
    // empty.
    const auto noteStray = [&map](size_t i, uint32_t stray) {
        if (stray == 0)
            return;
        if (map.BlockStrayBits.empty())
            map.BlockStrayBits.assign(map.BlockChips.size(), 0);
        map.BlockStrayBits[i] = stray;
    };
    // A plain entry's only stray bits are those above its declared width. For example, a BYTE cell
    // read as 0x1A3 gives 0x100.
    if (!packed) {
        const uint32_t widest = map.BlockEntryBytes == 1 ? 0xFFu : 0xFFFFu;
        for (size_t i = 0; i < map.BlockChips.size(); ++i)
            noteStray(i, map.BlockChips[i] & ~widest);
        return true;
    }
    // A packed entry needs two bytes, so a table that declares BYTE cells cannot hold one.
    if (map.BlockEntryBytes != 2)
        return Fail(error, QCoreApplication::translate("MapArrayReader",
                                                       "\"%1\" declares BYTE block cells; %2 "
                                                       "entries are WORD.")
                               .arg(path, QLatin1String(packed->Name)));
    UnpackEntries(*packed, layout.Palettes, map.BlockChips, map.BlockOrientations,
                  map.BlockPalettes, noteStray);
    return true;
}

// The device's error is checked after readAll too, so a read that fails partway is reported
// instead of parsed.
bool ReadWholeFile(const QString &path, QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QCoreApplication::translate("MapArrayReader", "Cannot read \"%1\": %2")
                               .arg(path, file.errorString()));
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(error, QCoreApplication::translate("MapArrayReader", "Cannot read \"%1\": %2")
                               .arg(path, file.errorString()));
    return true;
}

// A binary block table at tablePath, with its orientations beside it when they go with it.
bool ReadBinaryTableFile(const QString &tablePath, const TMapFileLayout &layout,
                         bool orientationsIfPresent, TMapArrayData &map, QString *error)
{
    QByteArray bytes;
    if (!ReadWholeFile(tablePath, bytes, error) ||
        !ReadBinaryTable(tablePath, bytes, layout, map, error))
        return false;
    const QString attrPath = BlockAttrPath(tablePath);
    // Packed entries carry their own flags, so a separate orientation file applies only to plain
    // forms. When layout.Orientations is set the file must exist. Otherwise it is read only when
    // orientationsIfPresent is set and the file exists: ReadMapArrayFile passes false, and
    // ReadBlockTableFile passes true.
    const bool withOrientations =
        PackedEntryFor(layout.EntryForm) == nullptr &&
        (layout.Orientations || (orientationsIfPresent && QFileInfo::exists(attrPath)));
    return !withOrientations || ReadBlockAttr(attrPath, map, error);
}

// The orientations of a binary map array, read from the ".att" file beside it.
bool ReadAttrFile(const QString &path, TMapArrayData &map, QString *error)
{
    // Needs the grid and order already set by ReadBinary. The bytes are in the map array's order
    // and are stored row by row, like Indices.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QCoreApplication::translate("MapArrayReader", "Cannot read \"%1\": %2")
                               .arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    const int64_t cells = int64_t(map.Columns) * map.Rows;
    if (bytes.size() != cells)
        return Fail(error, QCoreApplication::translate(
                               "MapArrayReader", "\"%1\" holds %2 bytes; %3 x %4 orientations "
                                                 "take %5.")
                               .arg(path)
                               .arg(bytes.size())
                               .arg(map.Columns)
                               .arg(map.Rows)
                               .arg(cells));
    map.Orientations.assign(size_t(cells), 0);
    for (int32_t r = 0; r < map.Rows; ++r) {
        for (int32_t c = 0; c < map.Columns; ++c) {
            const auto value =
                uint8_t(bytes[qsizetype(EntryNumber(c, r, map.Columns, map.Rows, map.Order))]);
            if (value > 7)
                return Fail(error, QCoreApplication::translate(
                                       "MapArrayReader",
                                       "\"%1\": cell (%2, %3) has the orientation %4; only bits "
                                       "0 to 2 (H, V, D) are defined.")
                                       .arg(path)
                                       .arg(c)
                                       .arg(r)
                                       .arg(value));
            map.Orientations[size_t(r) * size_t(map.Columns) + size_t(c)] = value;
        }
    }
    return true;
}

} // namespace

// Any old error text is cleared first. The data is built in read, so on failure map keeps what it
// held.
bool ReadMapArrayFile(const QString &path, const TMapFileLayout &layout, TMapArrayData &map,
                      QString *error)
{
    if (error)
        error->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QCoreApplication::translate("MapArrayReader", "Cannot read \"%1\": %2")
                               .arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(error, QCoreApplication::translate("MapArrayReader", "Cannot read \"%1\": %2")
                               .arg(path, file.errorString()));

    const QString extension = FileExtension(path);
    TMapArrayData read;
    // ".c" and ".cpp" are read as C source, and every other extension as binary.
    const bool ok = extension == QLatin1String(".c") || extension == QLatin1String(".cpp")
                        ? ReadCSource(path, bytes, layout, read, error)
                        : ReadBinary(path, bytes, layout, read, error);
    if (!ok)
        return false;
    const bool cSource = extension == QLatin1String(".c") || extension == QLatin1String(".cpp");
    // A binary map's orientations live in a ".att" file of the same name. With blocks, the ".blk"
    // block table beside it is read instead, and that table's own ".att" is read only when the
    // layout asks for orientations.
    if (layout.Orientations && !cSource && !layout.Blocks() &&
        !ReadAttrFile(ReplaceExtension(path, QStringLiteral(".att")), read, error))
        return false;
    if (layout.Blocks() && !cSource &&
        !ReadBinaryTableFile(ReplaceExtension(path, QStringLiteral(".blk")), layout, false, read,
                             error))
        return false;
    // Bits the writer never sets are kept for the comparison, which names the first such cell as
    // a difference; a C source can hold entries wider than it declares.
    const TPackedEntry *packed = PackedEntryFor(layout.EntryForm);
    const auto noteStray = [&read](size_t i, uint32_t stray) {
        if (stray == 0)
            return;
        if (read.StrayBits.empty())
            read.StrayBits.assign(read.Indices.size(), 0);
        read.StrayBits[i] = stray;
    };
    // Checked after reading, so the two-array form's BYTE declarations already count as two bytes
    // here.
    if (packed && read.EntryBytes != 2)
        return Fail(error, QCoreApplication::translate("MapArrayReader",
                                                       "\"%1\" declares BYTE entries; %2 entries "
                                                       "are WORD.")
                               .arg(path, QLatin1String(packed->Name)));
    // Plain entries and block numbers are only checked for bits above the declared width. For
    // example, a two-byte entry of 0x12345 gives the stray bits 0x10000.
    if (!packed || layout.Blocks()) {
        // Block numbers are plain numbers in every form.
        const uint32_t widest = read.EntryBytes == 1 ? 0xFFu : 0xFFFFu;
        for (size_t i = 0; i < read.Indices.size(); ++i)
            noteStray(i, read.Indices[i] & ~widest);
    } else {
        // A packed entry holds the chip and its flags; they are taken apart here.
        read.EntryForm = layout.EntryForm;
        UnpackEntries(*packed, layout.Palettes, read.Indices, read.Orientations, read.Palettes,
                      noteStray);
    }
    // The table entries read from the C source or the ".blk" file are split the same way as the
    // map's.
    if (layout.Blocks()) {
        read.EntryForm = layout.EntryForm;
        if (!FinishBlockTable(path, layout, read, error))
            return false;
    }
    map = std::move(read);
    return true;
}

// A C source table is read as a whole map array file. A binary table is read on its own, with any
// ".att" beside it, and then split like a map's table.
bool ReadBlockTableFile(const QString &path, const TMapFileLayout &layout, TMapArrayData &table,
                        QString *error)
{
    if (error)
        error->clear();
    const QString extension = FileExtension(path);
    if (extension == QLatin1String(".c") || extension == QLatin1String(".cpp")) {
        // The whole file is read as it was written; its map's grid is its own.
        TMapFileLayout whole = layout;
        // Zeroing these lets the file's own map size and entry widths stand, while the layout's
        // block size, form and order are still checked.
        whole.Columns = 0;
        whole.Rows = 0;
        whole.EntryBytes = 0;
        whole.BlockEntryBytes = 0;
        // The table of a map converted with flips has its orientations after it.
        QByteArray bytes;
        if (!ReadWholeFile(path, bytes, error))
            return false;
        // Searches for the metaAttr declaration at the start of a line, which reads the file once
        // here and again in ReadMapArrayFile.
        whole.Orientations = bytes.contains("\r\nBYTE metaAttr[");
        return ReadMapArrayFile(path, whole, table, error);
    }
    TMapArrayData read;
    // Passing true reads the table's ".att" file when it exists, even if the layout does not ask
    // for orientations.
    if (!ReadBinaryTableFile(path, layout, true, read, error))
        return false;
    read.EntryForm = layout.EntryForm;
    if (!FinishBlockTable(path, layout, read, error))
        return false;
    table = std::move(read);
    return true;
}

} // namespace tessellor
