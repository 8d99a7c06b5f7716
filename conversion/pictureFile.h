#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;

namespace tessellor {

// What a picture file's header claims, read before any pixel memory is allocated.
struct TPictureHeader
{
    int64_t Width = 0; // 0 when the header does not say (the decoder then decides)
    int64_t Height = 0;
};

// Reads the header of a "bmp", "jpeg" or "png" file from the start of file (fileSize bytes long)
// and checks that the file can hold the picture it claims: a BMP's pixel data must be all there
// (decoders fill missing rows with whatever memory held), a JPEG needs at least a bit for every
// 8 x 8 block and a PNG what deflate's best ratio leaves. Returns the reason the file is damaged,
// or an empty text; header gets the claimed size either way.
QString CheckPictureData(QIODevice &file, const QByteArray &format, int64_t fileSize,
                         TPictureHeader *header);

} // namespace tessellor
