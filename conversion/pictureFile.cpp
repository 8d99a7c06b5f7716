#include "conversion/pictureFile.h"

#include "conversion/littleEndian.h"

#include <QCoreApplication>
#include <QIODevice>

#include <array>

namespace tessellor {

namespace {

QString TooShort(int64_t fileSize, const TPictureHeader &header, const char *format)
{
    return QCoreApplication::translate("PictureFile",
                                       "the file has %1 bytes, far too few for the %2 x %3 pixels "
                                       "its %4 header claims.")
        .arg(fileSize)
        .arg(header.Width)
        .arg(header.Height)
        .arg(QLatin1String(format));
}

uint32_t Be16(const uchar *p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

uint32_t Be32(const uchar *p)
{
    return Be16(p) << 16 | Be16(p + 2);
}

// Reads exactly size bytes at offset, or nothing.
bool ReadAt(QIODevice &file, int64_t offset, uchar *data, int64_t size)
{
    return file.seek(offset) && file.read(reinterpret_cast<char *>(data), size) == size;
}

// Walks RLE4/RLE8 pixel data without decoding it: the data must not end before the end-of-picture
// code or the last row. Pixels that a delta or an early end skips stay as the loader cleared them.
QString CheckRle(QIODevice &file, int64_t offset, int64_t height, bool fourBit)
{
    if (!file.seek(offset))
        return QCoreApplication::translate("PictureFile", "its pixel data cannot be read.");
    int64_t y = 0;
    QByteArray block;
    qsizetype at = 0;
    // Next byte of the stream, in blocks so that a big picture is read in few calls.
    const auto next = [&](uchar &byte) {
        if (at == block.size()) {
            block = file.read(1 << 16);
            at = 0;
            if (block.isEmpty())
                return false;
        }
        byte = uchar(block[at++]);
        return true;
    };
    const auto skip = [&](int64_t count) {
        for (int64_t i = 0; i < count; ++i) {
            uchar ignored;
            if (!next(ignored))
                return false;
        }
        return true;
    };
    while (y < height) {
        uchar count, code;
        if (!next(count) || !next(code))
            return QCoreApplication::translate(
                "PictureFile", "its compressed pixel data ends before the picture does.");
        if (count > 0)
            continue; // a run of count pixels
        if (code == 0) {
            ++y; // end of line
        } else if (code == 1) {
            return {}; // end of picture
        } else if (code == 2) {
            uchar dx, dy;
            if (!next(dx) || !next(dy))
                return QCoreApplication::translate(
                    "PictureFile", "its compressed pixel data ends before the picture does.");
            y += dy;
        } else {
            const int64_t bytes = fourBit ? (code + 1) / 2 : code;
            if (!skip(bytes + (bytes & 1)))
                return QCoreApplication::translate(
                    "PictureFile", "its compressed pixel data ends before the picture does.");
        }
    }
    return {};
}

QString CheckBmp(QIODevice &file, int64_t fileSize, TPictureHeader *header)
{
    std::array<uchar, 14 + 40> head{};
    if (fileSize < 14 + 12 || !ReadAt(file, 0, head.data(), std::min<int64_t>(fileSize, 54)))
        return QCoreApplication::translate("PictureFile",
                                           "the file is too short for a BMP picture.");
    if (head[0] != 'B' || head[1] != 'M')
        return {}; // not ours to judge; the decoder says what it is
    const int64_t dataOffset = Le32(&head[10]);
    const uint32_t infoSize = Le32(&head[14]);
    int64_t width, height;
    uint32_t bits, compression = 0;
    if (infoSize == 12) {
        width = Le16(&head[18]);
        height = Le16(&head[20]);
        bits = Le16(&head[24]);
    } else if (infoSize >= 40 && fileSize >= 54) {
        width = int32_t(Le32(&head[18]));
        height = int32_t(Le32(&head[22]));
        bits = Le16(&head[28]);
        compression = Le32(&head[30]);
    } else {
        return QCoreApplication::translate("PictureFile", "its BMP header is damaged.");
    }
    if (height < 0)
        height = -height; // rows stored from the top
    header->Width = width;
    header->Height = height;
    if (width <= 0 || height <= 0)
        return QCoreApplication::translate("PictureFile", "its BMP header gives no picture size.");
    if (dataOffset < 14 + int64_t(infoSize) || dataOffset > fileSize)
        return QCoreApplication::translate("PictureFile",
                                           "its BMP header points to pixel data outside the file.");

    switch (compression) {
    case 0: // plain rows
    case 3: // plain rows with colour masks
    case 6: {
        // Compared by division first: a header's sizes multiplied could pass 64 bits.
        const int64_t rowBytes = (width * bits + 31) / 32 * 4;
        const int64_t lastRowBytes = (width * bits + 7) / 8;
        if (rowBytes == 0 || height - 1 > (fileSize - dataOffset) / rowBytes ||
            dataOffset + rowBytes * (height - 1) + lastRowBytes > fileSize)
            return QCoreApplication::translate("PictureFile", "its pixel data is cut short.");
        return {};
    }
    case 1: // RLE8
    case 2: // RLE4
        if (bits != (compression == 1 ? 8u : 4u))
            return QCoreApplication::translate("PictureFile", "its BMP header is damaged.");
        return CheckRle(file, dataOffset, height, compression == 2);
    default:
        return QCoreApplication::translate(
            "PictureFile", "it uses a BMP compression that Tessellor does not read.");
    }
}

QString CheckJpeg(QIODevice &file, int64_t fileSize, TPictureHeader *header)
{
    uchar soi[2];
    if (!ReadAt(file, 0, soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8)
        return {};
    int64_t at = 2;
    while (at + 4 <= fileSize) {
        uchar marker[4];
        if (!ReadAt(file, at, marker, 4))
            break;
        if (marker[0] != 0xFF)
            return {}; // not where a marker belongs; the decoder reports it
        if (marker[1] == 0xFF) {
            ++at; // fill byte
            continue;
        }
        const uchar type = marker[1];
        const bool frame =
            type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
        const int64_t length = Be16(&marker[2]);
        if (!frame) {
            if (type == 0xDA || type == 0xD9)
                break; // scan data or end before any frame header
            at += 2 + length;
            continue;
        }
        std::array<uchar, 6 + 3 * 4> sof{};
        const int64_t want = std::min<int64_t>(length - 2, int64_t(sof.size()));
        if (want < 6 || !ReadAt(file, at + 4, sof.data(), want))
            return QCoreApplication::translate("PictureFile", "its JPEG frame header is damaged.");
        header->Height = Be16(&sof[1]);
        header->Width = Be16(&sof[3]);
        const int components = sof[5];
        // Arithmetic coding can spend less than a bit on a block; only Huffman has a floor.
        const bool arithmetic = type >= 0xC9;
        if (arithmetic || header->Width == 0 || header->Height == 0 || components < 1 ||
            components > 4 || want < 6 + 3 * components)
            return {};
        int hMax = 1, vMax = 1;
        for (int i = 0; i < components; ++i) {
            hMax = std::max(hMax, sof[6 + 3 * i + 1] >> 4);
            vMax = std::max(vMax, sof[6 + 3 * i + 1] & 15);
        }
        // Every 8 x 8 block of every component is coded with at least one bit.
        int64_t blocks = 0;
        for (int i = 0; i < components; ++i) {
            const int h = std::max(1, sof[6 + 3 * i + 1] >> 4);
            const int v = std::max(1, sof[6 + 3 * i + 1] & 15);
            const int64_t w = (header->Width * h + hMax - 1) / hMax;
            const int64_t t = (header->Height * v + vMax - 1) / vMax;
            blocks += (w + 7) / 8 * ((t + 7) / 8);
        }
        if (fileSize < blocks / 8)
            return TooShort(fileSize, *header, "JPEG");
        return {};
    }
    return {};
}

QString CheckPng(QIODevice &file, int64_t fileSize, TPictureHeader *header)
{
    std::array<uchar, 8 + 8 + 13> head{};
    if (!ReadAt(file, 0, head.data(), int64_t(head.size())) ||
        QByteArray(reinterpret_cast<const char *>(&head[12]), 4) != "IHDR")
        return {};
    header->Width = Be32(&head[16]);
    header->Height = Be32(&head[20]);
    const int depth = head[24];
    const int colourType = head[25];
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const int64_t rowBytes = (header->Width * channels * depth + 7) / 8;
    const double raw = double(header->Height) * double(1 + rowBytes);
    // Deflate cannot pack more than about 1032 bytes into one.
    if (double(fileSize) < raw / 1040.0)
        return TooShort(fileSize, *header, "PNG");
    return {};
}

} // namespace

QString CheckPictureData(QIODevice &file, const QByteArray &format, int64_t fileSize,
                         TPictureHeader *header)
{
    TPictureHeader ignored;
    if (!header)
        header = &ignored;
    *header = {};
    if (format == "bmp")
        return CheckBmp(file, fileSize, header);
    if (format == "jpeg")
        return CheckJpeg(file, fileSize, header);
    if (format == "png")
        return CheckPng(file, fileSize, header);
    return {};
}

} // namespace tessellor
