#pragma once

#include <QString>
#include <QStringList>

namespace tessellor {

// The picture types the program reads and writes, by lower-cased extension.
extern const QStringList PictureExtensions; // ".bmp", ".jpg", ".jpeg", ".png"

// The extension of a path, lower-cased: from the last "." of its last component ("/" separates
// components) to the end, dot included; empty when that component has no dot.
QString FileExtension(const QString &path);

// Removes the path's extension, if any, and appends newExtension (which starts with ".").
QString ReplaceExtension(const QString &path, const QString &newExtension);

// True for one of PictureExtensions; extension as FileExtension gives it.
bool IsPictureExtension(const QString &extension);

// What the settings propose, without the dot: the lower-cased name of DefaultImageFormat ("bmp",
// "jpg", "png"), and "c" or "bin" by MapOutputKind.
QString DefaultPictureSuffix();
QString DefaultMapArraySuffix();

} // namespace tessellor
