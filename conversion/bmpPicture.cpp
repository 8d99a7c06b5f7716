/*
 * Decodes a BMP held in memory. It reads the file header and the info header, settles size, row
 * order, bits per pixel, compression, channel masks and the colour table, and checks each against
 * the file's length. It then fills a Format_RGB32 picture, either by walking RLE8/RLE4 codes or
 * row by row from uncompressed data, with an index picture beside it for pixels of 8 bits or
 * fewer. Masks become TChannel values that scale each field to 0..255, and pixels with alpha are
 * blended over white. Any failure returns a translated reason before picture is assigned.
 */
#include "conversion/bmpPicture.h"

#include "conversion/littleEndian.h"
#include "conversion/loadControl.h"

#include <QCoreApplication>
#include <QImage>

#include <bit>
#include <vector>

namespace tessellor {

namespace {

QString Damaged()
{
    return QCoreApplication::translate("PictureFile", "its BMP header is damaged.");
}

QString CutShort()
{
    return QCoreApplication::translate("PictureFile", "its pixel data is cut short.");
}

QString RleCutShort()
{
    return QCoreApplication::translate("PictureFile",
                                       "its compressed pixel data ends before the picture does.");
}

QString RunPastRow()
{
    return QCoreApplication::translate("PictureFile",
                                       "its compressed pixel data runs past the end of a row.");
}

// One colour channel of a 16 or 32-bit pixel, as its mask gives it.
struct TChannel
{
    // Mask holds the channel's bits in the pixel, Shift the place of its lowest bit, and Max the
    // largest field value (0 for an absent channel).
    uint32_t Mask = 0;
    int Shift = 0;
    uint64_t Max = 0;

    // The channel's value scaled to 0..255, rounded to nearest.
    uint32_t Of(uint32_t pixel) const
    {
        if (Max == 0)
            return 0;
        const uint64_t v = (pixel & Mask) >> Shift;
        // This is v * 255 / Max rounded to nearest: with a 5-bit field (Max 31) and v = 16, 8191 /
        // 62 gives 132.
        return uint32_t((v * 510 + Max) / (2 * Max));
    }
};

// False for a mask whose bits are not one run (no reader agrees on those).
bool MakeChannel(uint32_t mask, TChannel *channel)
{
    *channel = {};
    if (mask == 0)
        return true;
    channel->Mask = mask;
    channel->Shift = std::countr_zero(mask);
    const uint32_t bits = mask >> channel->Shift;
    channel->Max = bits;
    // The test is zero only for a run of ones from bit 0: 0x7C00 shifts to 0x1F and is accepted,
    // while 0x5 gives 5 & 6 = 4 and is refused.
    return (bits & (bits + 1)) == 0;
}

// Source-over onto white, rounded, as for a PNG.
QRgb OverWhite(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    if (a == 255)
        return qRgb(int(r), int(g), int(b));
    // With a = 0 the result is white; with a = 128 over c = 0, (32385 + 127) / 255 gives 127.
    const auto over = [a](uint32_t c) { return int((c * a + 255 * (255 - a) + 127) / 255); };
    return qRgb(over(r), over(g), over(b));
}

QString MissingColour(uint32_t index, size_t tableSize)
{
    return QCoreApplication::translate("PictureFile",
                                       "a pixel names colour %1, but its colour table holds %2 "
                                       "colours.")
        .arg(index)
        .arg(tableSize);
}

// The decode's share of a load's progress once row of height rows is done.
int RowPermille(int64_t row, int64_t height)
{
    // Maps rows 0..height linearly onto ReadingPermille..1000; DecodeBmp makes sure height is
    // positive before any call.
    return ReadingPermille + int(row * (1000 - ReadingPermille) / height);
}

} // namespace

QString DecodeBmp(const QByteArray &bytes, QImage *picture, TLoadControl *control, QImage *indices)
{
    // Cleared first, so that every early return leaves indices null.
    if (indices)
        *indices = QImage();
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const int64_t size = bytes.size();
    // 26 bytes is the 14-byte file header plus the smallest, 12-byte, info header.
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return QCoreApplication::translate("PictureFile",
                                           "the file is too short for a BMP picture.");
    const int64_t dataOffset = Le32(data + 10);
    const int64_t infoSize = Le32(data + 14);
    if (infoSize < 12 || 14 + infoSize > size)
        return Damaged();
    const uchar *info = data + 14;
    // A field past the header's own length reads as 0, so shorter headers leave compression and
    // coloursUsed at 0.
    const auto field32 = [&](int64_t at) { return at + 4 <= infoSize ? Le32(info + at) : 0u; };

    int64_t width, height;
    uint32_t bits, compression = 0, coloursUsed = 0;
    int64_t entryBytes = 4;
    // The 12-byte header has 16-bit sizes, of which only the height is signed, and 3-byte colour
    // table entries.
    if (infoSize == 12) {
        width = Le16(info + 4);
        height = int16_t(Le16(info + 6));
        bits = Le16(info + 10);
        entryBytes = 3;
    } else if (infoSize >= 16) {
        width = int32_t(Le32(info + 4));
        height = int32_t(Le32(info + 8));
        bits = Le16(info + 14);
        compression = field32(16);
        coloursUsed = field32(32);
        // OS/2 2.x headers give 3 and 4 other meanings (Huffman, RLE24).
        const bool os2 = infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 &&
                         infoSize != 124;
        // 100 matches none of the compressions handled below, so such files get the
        // unreadable-compression reason.
        if (os2 && compression >= 3)
            compression = 100;
    } else {
        return Damaged();
    }
    const bool topDown = height < 0;
    // For a height of INT32_MIN, negating in 64 bits gives 2^31, which the size check below
    // refuses.
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0)
        return QCoreApplication::translate("PictureFile", "its BMP header gives no picture size.");
    if (width > INT32_MAX || height > INT32_MAX)
        return Damaged();

    // Bit fields: in the header from V2 on, else right after a 40-byte header.
    int64_t tableStart = 14 + infoSize;
    TChannel red, green, blue, alpha;
    bool fields = false;
    // Uncompressed 16 and 32-bit pixels take fixed 5-5-5 and 8-8-8 masks without alpha.
    if (compression == 0 && (bits == 16 || bits == 32)) {
        fields = true;
        if (bits == 16) {
            MakeChannel(0x7C00, &red);
            MakeChannel(0x03E0, &green);
            MakeChannel(0x001F, &blue);
        } else {
            MakeChannel(0xFF0000, &red);
            MakeChannel(0x00FF00, &green);
            MakeChannel(0x0000FF, &blue);
        }
    } else if (compression == 3 || compression == 6) {
        if (bits != 16 && bits != 32)
            return Damaged();
        fields = true;
        const int64_t masks = compression == 6 ? 4 : 3;
        uint32_t mask[4] = {};
        // The masks lie inside the header when it has room for them (52 bytes for three, 56 for
        // four); otherwise they lie right after it, and the colour table starts past them.
        if (infoSize >= 40 + 4 * masks) {
            for (int i = 0; i < masks; ++i)
                mask[i] = field32(40 + 4 * i);
        } else {
            if (tableStart + 4 * masks > size)
                return Damaged();
            for (int i = 0; i < masks; ++i)
                mask[i] = Le32(data + tableStart + 4 * i);
            tableStart += 4 * masks;
        }
        // A header of 56 bytes or more carries an alpha mask at offset 52, which is used even with
        // compression 3.
        if (compression == 3 && infoSize >= 56)
            mask[3] = field32(52);
        if (bits == 16) {
            for (uint32_t &m : mask)
                m &= 0xFFFF;
        }
        if (!MakeChannel(mask[0], &red) || !MakeChannel(mask[1], &green) ||
            !MakeChannel(mask[2], &blue) || !MakeChannel(mask[3], &alpha))
            return QCoreApplication::translate("PictureFile", "its BMP colour masks are damaged.");
    } else if (compression == 1 || compression == 2) {
        // RLE8 requires 8 bits and RLE4 4 bits, and both require rows stored from the bottom.
        if (bits != (compression == 1 ? 8u : 4u) || topDown)
            return Damaged();
    } else if (compression != 0) {
        return QCoreApplication::translate(
            "PictureFile", "it uses a BMP compression that Tessellor does not read.");
    }
    if (!fields && bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24)
        return QCoreApplication::translate("PictureFile",
                                           "it uses %1 bits a pixel, which is no BMP pixel size.")
            .arg(bits);
    if (dataOffset < tableStart || dataOffset > size)
        return QCoreApplication::translate("PictureFile",
                                           "its BMP header points to pixel data outside the file.");

    // The colour table ends where the pixel data begins, however many colours the header claims.
    std::vector<QRgb> table;
    if (bits <= 8) {
        int64_t count = int64_t(1) << bits;
        if (coloursUsed != 0 && coloursUsed < count)
            count = coloursUsed;
        // For example, an 8-bit table starting at 54 with pixel data at 118 holds (118 - 54) / 4 =
        // 16 colours.
        count = std::min(count, (dataOffset - tableStart) / entryBytes);
        for (int64_t i = 0; i < count; ++i) {
            const uchar *e = data + tableStart + i * entryBytes;
            table.push_back(qRgb(e[2], e[1], e[0]));
        }
    }

    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return QCoreApplication::translate(
                   "MapPicture", "there is not enough memory for a picture of %1 x %2 pixels.")
            .arg(width)
            .arg(height);
    const uchar *pixels = data + dataOffset;
    const int64_t available = size - dataOffset;
    // The indices beside the colours, for a picture whose pixels are colour table entries.
    QImage indexPicture;
    if (indices && bits <= 8) {
        indexPicture = QImage(int(width), int(height), QImage::Format_Indexed8);
        if (indexPicture.isNull())
            return QCoreApplication::translate(
                       "MapPicture", "there is not enough memory for a picture of %1 x %2 pixels.")
                .arg(width)
                .arg(height);
        indexPicture.setColorTable(QList<QRgb>(table.begin(), table.end()));
        // Index 0 stands for pixels that RLE skips, matching the fill with the table's first
        // colour.
        indexPicture.fill(0);
    }

    if (compression == 1 || compression == 2) {
        // Pixels that a delta or an early end skips take the table's first colour.
        image.fill(table.empty() ? qRgb(0, 0, 0) : table[0]);
        const bool fourBit = compression == 2;
        // Encoders (ImageMagick's among them) also code a row's padding: pixels up to the padded
        // row's end are dropped, as every reader does; past it readers disagree, so it is damage.
        const int64_t rowEnd = (width * bits + 31) / 32 * 32 / bits;
        int64_t at = 0, x = 0, y = 0;
        // put checks the index first, writes only pixels left of width (counting rows from the
        // bottom), and advances x for padding pixels too.
        const auto put = [&](uint32_t index) -> QString {
            if (index >= table.size())
                return MissingColour(index, table.size());
            if (x < width) {
                reinterpret_cast<QRgb *>(image.scanLine(int(height - 1 - y)))[x] = table[index];
                if (!indexPicture.isNull())
                    indexPicture.scanLine(int(height - 1 - y))[x] = uchar(index);
            }
            ++x;
            return {};
        };
        while (y < height) {
            if (at + 2 > available)
                return RleCutShort();
            const uint32_t count = pixels[at], code = pixels[at + 1];
            at += 2;
            if (count > 0) {
                if (x + count > rowEnd)
                    return RunPastRow();
                for (uint32_t i = 0; i < count; ++i) {
                    // At 4 bits an encoded run alternates high and low nibble: count 5 with code
                    // 0x12 gives 1, 2, 1, 2, 1.
                    const uint32_t index = !fourBit ? code : i % 2 ? code & 15 : code >> 4;
                    const QString error = put(index);
                    if (!error.isEmpty())
                        return error;
                }
            } else if (code == 0) {
                x = 0;
                ++y;
                if (LoadCancelled(control))
                    return CancelledReason();
                ReportLoadProgress(control, RowPermille(y, height));
            } else if (code == 1) {
                break;
            } else if (code == 2) {
                if (at + 2 > available)
                    return RleCutShort();
                x += pixels[at];
                // A delta may carry y to height or beyond; the loop then ends with the remaining
                // pixels left filled.
                y += pixels[at + 1];
                at += 2;
                if (x > rowEnd)
                    return RunPastRow();
            } else {
                // An absolute run is padded to an even byte count: 5 pixels at 4 bits read 3 bytes
                // and advance 4.
                const int64_t runBytes = fourBit ? (code + 1) / 2 : code;
                if (at + runBytes > available)
                    return RleCutShort();
                if (x + code > rowEnd)
                    return RunPastRow();
                for (uint32_t i = 0; i < code; ++i) {
                    const uchar byte = pixels[at + (fourBit ? i / 2 : i)];
                    const uint32_t index = !fourBit ? byte : i % 2 ? byte & 15 : byte >> 4;
                    const QString error = put(index);
                    if (!error.isEmpty())
                        return error;
                }
                at += runBytes + (runBytes & 1);
            }
        }
        *picture = std::move(image);
        if (indices)
            *indices = std::move(indexPicture);
        return {};
    }

    // Rows are padded to 4 bytes, but the last row need not be: width 5 at 24 bits gives 16-byte
    // rows and a 15-byte last row.
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    const int64_t lastRowBytes = (width * bits + 7) / 8;
    // Testing height - 1 against available / rowBytes first keeps rowBytes * (height - 1) from
    // overflowing; rowBytes is at least 4 here.
    if (height - 1 > available / rowBytes || rowBytes * (height - 1) + lastRowBytes > available)
        return CutShort();
    // The fourth byte of a plain 32-bit pixel is undefined: all 0 or all 255 is opaque to every
    // reader, but where it varies, browsers and ImageMagick take it as alpha, and so do we.
    if (compression == 0 && bits == 32) {
        bool zero = false, full = false;
        // The scan stops once both 0 and 255 have been seen, or any other value has; a uniform 128
        // therefore counts as alpha, and only all-0 or all-255 stays opaque.
        for (int64_t row = 0; row < height && !(zero && full); ++row) {
            for (int64_t x = 0; x < width; ++x) {
                const uchar a = pixels[row * rowBytes + 4 * x + 3];
                zero |= a == 0;
                full |= a == 255;
                if ((zero && full) || (a != 0 && a != 255)) {
                    zero = full = true;
                    break;
                }
            }
        }
        if (zero && full)
            MakeChannel(0xFF000000u, &alpha);
    }
    for (int64_t row = 0; row < height; ++row) {
        if (row % 64 == 0) {
            if (LoadCancelled(control))
                return CancelledReason();
            ReportLoadProgress(control, RowPermille(row, height));
        }
        const uchar *p = pixels + row * rowBytes;
        // Bottom-up files store the last picture row first.
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(int(topDown ? row : height - 1 - row)));
        if (bits <= 8) {
            const uint32_t mask = (1u << bits) - 1;
            uchar *at = indexPicture.isNull()
                            ? nullptr
                            : indexPicture.scanLine(int(topDown ? row : height - 1 - row));
            for (int64_t x = 0; x < width; ++x) {
                const int64_t bit = x * bits;
                // Pixels are packed from the high bits of each byte: at 4 bits, x = 2 is byte 1
                // shifted by 4 and x = 3 is byte 1 shifted by 0.
                const uint32_t index = (p[bit / 8] >> (8 - bits - bit % 8)) & mask;
                if (index >= table.size())
                    return MissingColour(index, table.size());
                out[x] = table[index];
                if (at)
                    at[x] = uchar(index);
            }
        } else if (bits == 24) {
            for (int64_t x = 0; x < width; ++x)
                out[x] = qRgb(p[3 * x + 2], p[3 * x + 1], p[3 * x]);
        } else {
            for (int64_t x = 0; x < width; ++x) {
                const uint32_t v = bits == 16 ? Le16(p + 2 * x) : Le32(p + 4 * x);
                // alpha.Max is nonzero only when an alpha mask was set; without one, pixels are
                // opaque.
                out[x] =
                    OverWhite(red.Of(v), green.Of(v), blue.Of(v), alpha.Max ? alpha.Of(v) : 255);
            }
        }
    }
    *picture = std::move(image);
    if (indices)
        *indices = std::move(indexPicture);
    return {};
}

} // namespace tessellor
