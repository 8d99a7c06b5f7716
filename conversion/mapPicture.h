#pragma once

#include <QString>

class QImage;

namespace tessellor {

enum class LoadResult {
    Loaded,     // target now holds the picture
    NotAPicture, // the extension is none of the four; nothing changed, nothing to say
    Failed,     // the file could not be read as its extension says; target unchanged, see error
};

// Reads a map picture by its extension alone (.bmp, .jpg, .jpeg, .png in any case) into target as
// Format_RGB32. BMP is taken as it is; JPEG and PNG are laid over white, so transparent pixels come
// out white. target is replaced only once the new picture has been read completely.
LoadResult LoadMapPicture(QImage &target, const QString &fileName, QString *error = nullptr);

// Lifts Qt's default limit on decoded picture size (128 MB), so big maps load when memory allows.
void AllowLargePictures();

} // namespace tessellor
