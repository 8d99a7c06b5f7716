#pragma once

#include "conversion/loadControl.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

class QFile;
class QImage;

namespace tessellor {

enum class LoadResult {
    Loaded,      // target now holds the picture
    NotAPicture, // the extension is none of the four; nothing changed, nothing to say
    Failed,      // the file could not be read as its extension says; target unchanged, see error
};

// The file SourceImage was last loaded from (empty before the first load). The writers refuse to
// write over it; the Tiled export names its layer after it.
extern QString SourceFileName;

// Largest picture we agree to decode: 2 GiB of 32-bit pixels, such as 16384 x 32768.
inline constexpr int64_t MaxPicturePixels = int64_t(1) << 29;

// Memory a load may count on, in bytes; 0 asks the system (MemAvailable). Tests set it.
extern int64_t PictureMemoryCap;

// Called, when set, with the file's name once a picture's bytes are read and before the file is
// looked at again; tests change the file there.
extern std::function<void(const QString &fileName)> PictureBytesRead;

// Reads a map picture by its extension alone (.bmp, .jpg, .jpeg, .png in any case) into target as
// Format_RGB32, laid over white wherever the picture has transparency (a BMP with an alpha field
// too), 16-bit channels scaled to 8 bits rounded. The file is read once, whole, and checked and
// decoded from those bytes; one that changes meanwhile is an error. Only a regular file is read
// (a FIFO or a device is refused without opening it for good); an empty file, a file of another
// format than its name says, a damaged file, a decoder's warning, or a picture whose header claims
// more pixels than the file can hold or than memory allows is an error, found before pixel memory
// is allocated wherever the header tells. target is replaced only once the new picture has been
// read completely. error gets "Cannot read the map picture" with the file's name and the reason.
// control, when given, follows the load from another thread and can stop it (then Failed, target
// unchanged). Any number of threads may load at once. indices, when given, gets with a loaded
// picture the palette indices of an indexed file (a PNG of palette colours, a BMP of 8 bits a
// pixel or fewer): Format_Indexed8, its colour table the file's palette laid over white as the
// picture is; and a null picture for any other file.
LoadResult LoadMapPicture(QImage &target, const QString &fileName, QString *error = nullptr,
                          TLoadControl *control = nullptr, QImage *indices = nullptr);

// LoadMapPicture for any picture the caller names itself (a chip sheet): reason gets only why
// the file cannot be read.
LoadResult ReadPictureFile(QImage &target, const QString &fileName, QString *reason,
                           TLoadControl *control = nullptr, QImage *indices = nullptr);

// The reader's format for a map picture by its name's extension: "bmp", "jpeg" or "png", empty for
// any other name.
QByteArray PictureFormatFor(const QString &fileName);

// Opens fileName for reading only when it is a regular file; a FIFO, device or folder is refused
// (reason says which) without ever blocking. Every reader of the user's pictures goes through it.
bool OpenPictureFile(QFile &file, const QString &fileName, QString *reason = nullptr);

// The size a picture file's header claims, read through OpenPictureFile by our own header checks
// (no decoder, so nothing is printed however damaged the file); invalid when the file cannot tell
// it.
QSize PictureHeaderSize(const QString &fileName);

// The memory a load of a width x height picture counts on: the decoded picture plus one conversion
// to 32-bit pixels at the most; INT64_MAX for a picture too big to read at all.
int64_t PictureMemoryNeed(int64_t width, int64_t height);

// Lifts Qt's default limit on decoded picture size (128 MB), so big maps load when memory allows;
// LoadMapPicture sets its own limits from the header.
void AllowLargePictures();

// The bytes of memory the system can give now, or 0 when it does not say.
int64_t AvailableMemoryBytes();

} // namespace tessellor
