#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tessellor {

// The twelve standard version texts, in this order. A text the file lacks stays empty.
struct FILEVERSION_INFO
{
    QString Comments;
    QString InternalName;
    QString ProductName;
    QString CompanyName;
    QString LegalCopyright;
    QString ProductVersion;
    QString FileDescription;
    QString LegalTrademarks;
    QString PrivateBuild;
    QString FileVersion;
    QString OriginalFilename;
    QString SpecialBuild;
};

// Linux executables carry no version resource, so the build writes the texts into an ELF
// section of their own (see about/versionSection.h for the layout) and this reads them back.
inline constexpr char VersionSectionName[] = ".tessellor_version";

// Reads the version texts stored in the executable at `path`. Only the first translation entry
// counts: each text is looked up as "\StringFileInfo\<language><code page>\<key>", both numbers
// as four lower-case hexadecimal digits. A file that cannot be read, is no ELF file, lacks the
// section or holds a damaged one gives twelve empty texts.
FILEVERSION_INFO ReadFileVersionInfo(const QString &path);

// The same lookup on the bytes of a version section.
FILEVERSION_INFO ParseVersionSection(const QByteArray &section);

// The bytes of the section named `name` in the ELF file at `path`; empty when there is none.
QByteArray ReadElfSection(const QString &path, const char *name);

} // namespace tessellor
