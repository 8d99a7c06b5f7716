#pragma once

// Layout of the version section that the build places in the executable (ELF section
// ".tessellor_version"). All numbers are little-endian, texts are UTF-8 without terminator:
//
//   offset  size  content
//   0       4     "TVER"
//   4       2     layout version, 1
//   6       2     translation count T
//   8       4*T   translations: language (2), code page (2)
//   8+4T    2     string count S
//   ...           S strings: key size (2), value size (2), key bytes, value bytes
//
// Keys are whole query paths, "\StringFileInfo\041103a4\ProductVersion", as a Windows version
// resource would answer them, so that texts of several translations can live side by side.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessellor {

inline constexpr char VersionSectionMagic[4] = {'T', 'V', 'E', 'R'};
inline constexpr uint16_t VersionSectionLayout = 1;

struct VersionTranslation
{
    uint16_t language;
    uint16_t codePage;
};

struct VersionString
{
    std::string_view key; // the key's name; the table prefix is put in front of it
    std::string_view value;
};

// Bytes of a section whose strings all belong to the table `prefix` ("\StringFileInfo\...\").
constexpr std::size_t VersionSectionSize(std::span<const VersionTranslation> translations,
                                         std::string_view prefix,
                                         std::span<const VersionString> strings)
{
    std::size_t size = 8 + 4 * translations.size() + 2;
    for (const VersionString &s : strings)
        size += 4 + prefix.size() + s.key.size() + s.value.size();
    return size;
}

template <std::size_t Size>
constexpr std::array<unsigned char, Size>
MakeVersionSection(std::span<const VersionTranslation> translations, std::string_view prefix,
                   std::span<const VersionString> strings)
{
    std::array<unsigned char, Size> out{};
    std::size_t at = 0;
    auto put16 = [&](std::size_t value) {
        out[at++] = static_cast<unsigned char>(value & 0xff);
        out[at++] = static_cast<unsigned char>((value >> 8) & 0xff);
    };
    auto putText = [&](std::string_view text) {
        for (char c : text)
            out[at++] = static_cast<unsigned char>(c);
    };
    putText(std::string_view(VersionSectionMagic, 4));
    put16(VersionSectionLayout);
    put16(translations.size());
    for (const VersionTranslation &t : translations) {
        put16(t.language);
        put16(t.codePage);
    }
    put16(strings.size());
    for (const VersionString &s : strings) {
        put16(prefix.size() + s.key.size());
        put16(s.value.size());
        putText(prefix);
        putText(s.key);
        putText(s.value);
    }
    return out;
}

} // namespace tessellor
