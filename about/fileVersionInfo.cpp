/*
 * Reads the version texts that an executable carries in an ELF section of its own. ReadElfSection
 * checks the ELF identification and byte order, then FindSection, built once for 32-bit and once
 * for 64-bit headers, walks the section header table to find a section by name. Every read goes
 * through ReadRange, which returns nothing for a range outside the file or above a limit.
 * ParseVersionSection then walks the section's layout and fills a FILEVERSION_INFO from the
 * strings of the first translation's table. Any failure along the way ends in empty bytes and so
 * in twelve empty texts.
 */
#include "about/fileVersionInfo.h"

#include "about/versionSection.h"

#include <QFile>
#include <QtEndian>

#include <elf.h>

#include <cstring>
#include <limits>
#include <string_view>

namespace tessellor {

namespace {

// Bounds against damaged or hostile files: far above anything a real executable holds.
constexpr quint64 MaxSectionTableBytes = 16 * 1024 * 1024;
// Caps both the section name table and the section returned.
constexpr quint64 MaxSectionBytes = 4 * 1024 * 1024;

// Pairs a key's name with the field it fills, so the parse loop can assign any of the twelve
// fields through one table.
struct VersionKey
{
    const char *name;
    QString FILEVERSION_INFO::*field;
};

constexpr VersionKey VersionKeys[] = {
    {"Comments", &FILEVERSION_INFO::Comments},
    {"InternalName", &FILEVERSION_INFO::InternalName},
    {"ProductName", &FILEVERSION_INFO::ProductName},
    {"CompanyName", &FILEVERSION_INFO::CompanyName},
    {"LegalCopyright", &FILEVERSION_INFO::LegalCopyright},
    {"ProductVersion", &FILEVERSION_INFO::ProductVersion},
    {"FileDescription", &FILEVERSION_INFO::FileDescription},
    {"LegalTrademarks", &FILEVERSION_INFO::LegalTrademarks},
    {"PrivateBuild", &FILEVERSION_INFO::PrivateBuild},
    {"FileVersion", &FILEVERSION_INFO::FileVersion},
    {"OriginalFilename", &FILEVERSION_INFO::OriginalFilename},
    {"SpecialBuild", &FILEVERSION_INFO::SpecialBuild},
};

// `size` bytes at `offset` of the file, or nothing when they are not all there.
QByteArray ReadRange(QFile &file, quint64 offset, quint64 size, quint64 limit)
{
    const quint64 fileSize = static_cast<quint64>(file.size());
    // Checks offset first so that fileSize - offset cannot wrap, and compares size with the room
    // left instead of adding: offset 100 and size 50 in a 120-byte file fail because 50 > 20.
    if (size > limit || offset > fileSize || size > fileSize - offset)
        return {};
    if (!file.seek(static_cast<qint64>(offset)))
        return {};
    QByteArray bytes = file.read(static_cast<qint64>(size));
    // A short read counts as failure, so callers never see partial bytes; a zero-size request is
    // indistinguishable from failure too.
    if (static_cast<quint64>(bytes.size()) != size)
        return {};
    return bytes;
}

// ELF numbers are stored in the file's own byte order.
template <typename T> T Fix(T value, bool swap)
{
    return swap ? qbswap(value) : value;
}

// Ehdr and Shdr choose the 32-bit or 64-bit field widths; swap comes from the identification bytes
// already checked.
template <typename Ehdr, typename Shdr>
QByteArray FindSection(QFile &file, bool swap, std::string_view name)
{
    const QByteArray headerBytes = ReadRange(file, 0, sizeof(Ehdr), sizeof(Ehdr));
    if (headerBytes.isEmpty())
        return {};
    Ehdr header;
    // Copied into a local struct instead of cast in place, so the header need not be aligned in
    // the buffer.
    std::memcpy(&header, headerBytes.constData(), sizeof header);

    const quint64 tableOffset = Fix(header.e_shoff, swap);
    const quint64 entrySize = Fix(header.e_shentsize, swap);
    quint64 count = Fix(header.e_shnum, swap);
    quint64 namesIndex = Fix(header.e_shstrndx, swap);
    // An entry size below sizeof(Shdr) would let sectionHeader copy past the entry it reads.
    if (tableOffset == 0 || entrySize < sizeof(Shdr))
        return {};

    auto sectionHeader = [&](const QByteArray &table, quint64 index) {
        Shdr section;
        std::memcpy(&section, table.constData() + index * entrySize, sizeof section);
        return section;
    };

    // Extended numbering: with very many sections the real count and the index of the name
    // table are kept in section header 0.
    if (count == 0 || namesIndex == SHN_XINDEX) {
        const QByteArray first = ReadRange(file, tableOffset, entrySize, entrySize);
        if (first.isEmpty())
            return {};
        const Shdr zero = sectionHeader(first, 0);
        if (count == 0)
            count = Fix(zero.sh_size, swap);
        if (namesIndex == SHN_XINDEX)
            namesIndex = Fix(zero.sh_link, swap);
    }
    // Limiting count to MaxSectionTableBytes / entrySize keeps count * entrySize below the limit
    // without overflow: with 64-byte entries at most 262144 sections pass.
    if (count == 0 || count > MaxSectionTableBytes / entrySize || namesIndex >= count)
        return {};

    const QByteArray table = ReadRange(file, tableOffset, count * entrySize, MaxSectionTableBytes);
    if (table.isEmpty())
        return {};

    const Shdr namesSection = sectionHeader(table, namesIndex);
    // An unreadable name table gives empty names, so the loop below skips every section and finds
    // nothing.
    const QByteArray names = ReadRange(file, Fix(namesSection.sh_offset, swap),
                                       Fix(namesSection.sh_size, swap), MaxSectionBytes);

    for (quint64 i = 0; i < count; ++i) {
        const Shdr section = sectionHeader(table, i);
        const quint64 nameOffset = Fix(section.sh_name, swap);
        if (nameOffset >= static_cast<quint64>(names.size()))
            continue;
        const char *start = names.constData() + nameOffset;
        // qstrnlen stops at the end of the name table, so a name without a terminator ends there.
        const std::string_view sectionName(start,
                                           qstrnlen(start, names.size() - qsizetype(nameOffset)));
        if (sectionName != name)
            continue;
        // A section of this type occupies no bytes in the file.
        if (Fix(section.sh_type, swap) == SHT_NOBITS)
            return {};
        return ReadRange(file, Fix(section.sh_offset, swap), Fix(section.sh_size, swap),
                         MaxSectionBytes);
    }
    return {};
}

// Reads two little-endian bytes at `at`; callers check the bounds first.
quint16 Read16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

QByteArray ReadElfSection(const QString &path, const char *name)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray ident = ReadRange(file, 0, EI_NIDENT, EI_NIDENT);
    if (ident.isEmpty() || std::memcmp(ident.constData(), ELFMAG, SELFMAG) != 0)
        return {};

    const char encoding = ident[EI_DATA];
    if (encoding != ELFDATA2LSB && encoding != ELFDATA2MSB)
        return {};
    // Swapping is needed only when the file's byte order differs from the host's.
    const bool swap = (encoding == ELFDATA2MSB) != (QSysInfo::ByteOrder == QSysInfo::BigEndian);

    switch (ident[EI_CLASS]) {
    case ELFCLASS64:
        return FindSection<Elf64_Ehdr, Elf64_Shdr>(file, swap, name);
    case ELFCLASS32:
        return FindSection<Elf32_Ehdr, Elf32_Shdr>(file, swap, name);
    default:
        return {};
    }
}

FILEVERSION_INFO ParseVersionSection(const QByteArray &section)
{
    const qsizetype size = section.size();
    // At least eight bytes are needed for the magic, the layout number and the translation count.
    if (size < 8 || std::memcmp(section.constData(), VersionSectionMagic, 4) != 0 ||
        Read16(section, 4) != VersionSectionLayout)
        return {};

    const qsizetype translations = Read16(section, 6);
    qsizetype at = 8 + 4 * translations;
    // One translation gives at = 12, so the section needs at least 14 bytes to hold the string
    // count.
    if (translations == 0 || at + 2 > size)
        return {};
    // Only the first translation names the string table, as on Windows.
    const QByteArray prefix = QStringLiteral("\\StringFileInfo\\%1%2\\")
                                  .arg(Read16(section, 8), 4, 16, QLatin1Char('0'))
                                  .arg(Read16(section, 10), 4, 16, QLatin1Char('0'))
                                  .toLatin1();

    FILEVERSION_INFO info;
    // Only the first string of each key is taken; later duplicates are skipped.
    bool found[std::size(VersionKeys)] = {};
    const qsizetype strings = Read16(section, at);
    at += 2;
    for (qsizetype i = 0; i < strings; ++i) {
        if (at + 4 > size)
            return {};
        const qsizetype keySize = Read16(section, at);
        const qsizetype valueSize = Read16(section, at + 2);
        at += 4;
        // Both sizes are at most 65535, so their sum cannot overflow; a string running past the
        // end rejects the whole section.
        if (keySize + valueSize > size - at)
            return {};
        const QByteArrayView key(section.constData() + at, keySize);
        QByteArrayView value(section.constData() + at + keySize, valueSize);
        at += keySize + valueSize;

        // Strings of other tables are stepped over but ignored.
        if (!key.startsWith(prefix))
            continue;
        const QByteArrayView name = key.sliced(prefix.size());
        for (std::size_t k = 0; k < std::size(VersionKeys); ++k) {
            if (found[k] || name != VersionKeys[k].name)
                continue;
            // A text ends at its first zero character, like a resource string.
            if (const qsizetype zero = value.indexOf('\0'); zero >= 0)
                value = value.first(zero);
            info.*VersionKeys[k].field = QString::fromUtf8(value);
            found[k] = true;
        }
    }
    return info;
}

FILEVERSION_INFO ReadFileVersionInfo(const QString &path)
{
    // A missing section arrives as empty bytes and fails the size check, giving empty texts.
    return ParseVersionSection(ReadElfSection(path, VersionSectionName));
}

} // namespace tessellor
