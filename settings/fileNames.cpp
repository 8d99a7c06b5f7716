/*
 * Handles paths as text for settings and messages. Extensions are split off and swapped at their
 * last dot after the last slash, and default suffixes come from the settings. File names pass
 * between bytes and QString with bytes that are not UTF-8 escaped, and AbsoluteFileName and
 * FileNameOnDisk use this to keep or rebuild a name's exact bytes.
 */
#include "settings/fileNames.h"

#include "settings/appSettings.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <dirent.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace tessellor {

const QStringList PictureExtensions = {QStringLiteral(".bmp"), QStringLiteral(".jpg"),
                                       QStringLiteral(".jpeg"), QStringLiteral(".png")};

namespace {

qsizetype ExtensionStart(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A dot counts only in the last component: "dir.d/file" has no extension, and ".png" alone is
    // all extension.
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
    // "a.b/c" with ".bmp" gives "a.b/c.bmp"; "b.PNG" gives "b.bmp".
    return (start < 0 ? path : path.left(start)) + newExtension;
}

bool IsPictureExtension(const QString &extension)
{
    return PictureExtensions.contains(extension);
}

QString DefaultPictureSuffix(const TAppSettings &settings)
{
    const int32_t format = settings.DefaultImageFormat;
    // A format outside the names table falls back to ImageFormatBmp.
    const int32_t index =
        format >= 0 && format < int32_t(std::size(ImageFormatNames)) ? format : ImageFormatBmp;
    return QString::fromLatin1(ImageFormatNames[index]).toLower();
}

QString DefaultMapArraySuffix(const TAppSettings &settings)
{
    return settings.MapOutputKind == MapOutputCSource ? QStringLiteral("c") : QStringLiteral("bin");
}

QString FileNameFromBytes(const QByteArray &bytes)
{
    QString name;
    name.reserve(bytes.size());
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const uchar lead = p[i];
        if (lead < 0x80) {
            name.append(QChar(lead));
            ++i;
            continue;
        }
        // The length and smallest code point of the sequence lead starts; 0 for no lead byte.
        const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 0;
        // The lead's payload bits: for C3 A9 this is 0x03, and the loop makes (0x03 << 6) | 0x29 =
        // 0xE9.
        char32_t code = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the bytes fails here; each of its bytes is then escaped
        // alone, since a continuation byte gives length 0.
        bool valid = length > 0 && i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            valid = (p[i + k] & 0xC0) == 0x80;
            code = code << 6 | (p[i + k] & 0x3F);
        }
        const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values beyond U+10FFFF and
        // surrogate code points.
        valid = valid && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            // Only the lead is escaped and the scan moves on one byte, so valid text after a bad
            // byte still decodes.
            name.append(QChar(char16_t(0xDC00 + lead)));
            ++i;
            continue;
        }
        name.append(QString::fromUcs4(&code, 1));
        i += length;
    }
    return name;
}

QByteArray FileNameBytes(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0; // start of the run of ordinary text not yet converted
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // A low surrogate after a high one is half of a real pair that toUtf8 writes, not an
        // escaped byte.
        const bool escaped = unit >= 0xDC80 && unit <= 0xDCFF &&
                             (i == 0 || !QChar::isHighSurrogate(name[i - 1].unicode()));
        if (!escaped)
            continue;
        // Ordinary runs are converted in one piece, and each escape gives back its byte: U+DCC0
        // becomes 0xC0.
        bytes += QStringView(name).mid(from, i - from).toUtf8();
        bytes += char(unit - 0xDC00);
        from = i + 1;
    }
    bytes += QStringView(name).mid(from).toUtf8();
    return bytes;
}

QString AbsoluteFileName(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    char folder[PATH_MAX];
    // If the current folder cannot be read, the path is returned relative, as given.
    if (!::getcwd(folder, sizeof folder))
        return path;
    return QDir::cleanPath(FileNameFromBytes(QByteArray(folder)) + QLatin1Char('/') + path);
}

QString QuotedFileName(const QString &path)
{
    return QLatin1Char('"') + AbsoluteFileName(path) + QLatin1Char('"');
}

QString FileNameOnDisk(const QString &name)
{
    struct stat status;
    // A name without U+FFFD, or one that already exists, needs no search.
    if (!name.contains(QChar::ReplacementCharacter) ||
        ::lstat(FileNameBytes(name).constData(), &status) == 0)
        return name;
    // Component by component: a folder's name may have lost bytes too.
    QByteArray found = name.startsWith(QLatin1Char('/')) ? QByteArray("/") : QByteArray();
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QByteArray next = found + FileNameBytes(part);
        if (part.contains(QChar::ReplacementCharacter) && ::lstat(next.constData(), &status) != 0) {
            // A relative name's first component is looked up in the current folder.
            DIR *folder = ::opendir(found.isEmpty() ? "." : found.constData());
            if (!folder)
                return name;
            int matches = 0;
            while (const dirent *entry = ::readdir(folder)) {
                const QByteArray entryName(entry->d_name);
                if (QFile::decodeName(entryName) == part) {
                    next = found + entryName;
                    ++matches;
                }
            }
            ::closedir(folder);
            // Two names that read the same once their bytes are lost cannot be told apart.
            if (matches != 1)
                return name;
        }
        // Components that need no search are appended as their own bytes, and each one ends in a
        // slash that the chop below removes again.
        found = next + '/';
    }
    found.chop(1);
    return FileNameFromBytes(found);
}

} // namespace tessellor
