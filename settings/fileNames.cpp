#include "settings/fileNames.h"

#include "settings/appSettings.h"

#include <iterator>

namespace tessellor {

const QStringList PictureExtensions = {QStringLiteral(".bmp"), QStringLiteral(".jpg"),
                                       QStringLiteral(".jpeg"), QStringLiteral(".png")};

namespace {

qsizetype ExtensionStart(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return dot > slash ? dot : -1;
}

} // namespace

QString FileExtension(const QString &path)
{
    const qsizetype start = ExtensionStart(path);
    if (start < 0)
        return {};
    // Only A to Z are lowered, as the names are compared with ASCII extensions.
    QString extension = path.mid(start);
    for (QChar &ch : extension) {
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            ch = QChar(ch.unicode() + ('a' - 'A'));
    }
    return extension;
}

QString ReplaceExtension(const QString &path, const QString &newExtension)
{
    const qsizetype start = ExtensionStart(path);
    return (start < 0 ? path : path.left(start)) + newExtension;
}

bool IsPictureExtension(const QString &extension)
{
    return PictureExtensions.contains(extension);
}

QString DefaultPictureSuffix()
{
    const int32_t format = AppSettings.DefaultImageFormat;
    const int32_t index = format >= 0 && format < int32_t(std::size(ImageFormatNames)) ? format : 0;
    return QString::fromLatin1(ImageFormatNames[index]).toLower();
}

QString DefaultMapArraySuffix()
{
    return AppSettings.MapOutputKind == 1 ? QStringLiteral("c") : QStringLiteral("bin");
}

} // namespace tessellor
