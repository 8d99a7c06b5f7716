#pragma once

#include <QString>
#include <QStringList>

namespace tessellor {

struct TAppSettings;

// The picture types the program reads and writes, by lower-cased extension.
extern const QStringList PictureExtensions; // ".bmp", ".jpg", ".jpeg", ".png"

// The extension of a path, lower-cased: from the last "." of its last component ("/" separates
// components) to the end, dot included; empty when that component has no dot.
QString FileExtension(const QString &path);

// Removes the path's extension, if any, and appends newExtension (which starts with ".").
QString ReplaceExtension(const QString &path, const QString &newExtension);

// True for one of PictureExtensions; extension as FileExtension gives it.
bool IsPictureExtension(const QString &extension);

// What settings propose, without the dot: the lower-cased name of DefaultImageFormat ("bmp",
// "jpg", "png"), and "c" or "bin" by MapOutputKind.
QString DefaultPictureSuffix(const TAppSettings &settings);
QString DefaultMapArraySuffix(const TAppSettings &settings);

// A file name's bytes as text that keeps every byte, whatever the locale: valid UTF-8 is decoded,
// each other byte becomes one lone surrogate U+DC80..U+DCFF (as Python's "surrogateescape"), so
// that FileNameBytes gives back exactly the bytes the user typed. Qt's own decoding turns such
// bytes into U+FFFD, and the name then leads nowhere.
QString FileNameFromBytes(const QByteArray &bytes);

// The bytes of a name made by FileNameFromBytes (or any text): UTF-8, each escaped byte as itself.
QByteArray FileNameBytes(const QString &name);

// path made absolute (from the current folder) and cleaned of "." and "..", as QFileInfo's
// absoluteFilePath would, but keeping the bytes FileNameFromBytes escaped: messages name files.
QString AbsoluteFileName(const QString &path);

// AbsoluteFileName(path) in double quotes, as messages name a file.
QString QuotedFileName(const QString &path);

// The name a file really has, for a name that Qt's decoding gave (a dialog's, a folder listing's):
// where bytes that are not UTF-8 became U+FFFD and the name leads nowhere, the one entry of each
// folder that decodes to it, kept byte for byte as FileNameFromBytes does. Any other name, or one
// that matches no entry or several, is returned as it is.
QString FileNameOnDisk(const QString &name);

} // namespace tessellor
