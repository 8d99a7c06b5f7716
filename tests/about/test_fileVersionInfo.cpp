/*
 * Tests ReadFileVersionInfo and ParseVersionSection against the built executable and against ELF
 * files assembled byte by byte. VersionSection writes the version section's layout, ElfFile wraps
 * sections in a 32- or 64-bit, little- or big-endian ELF image, and ElfWithVersion combines the
 * two. Each case is written to a temporary folder and read back. Results are compared as twelve
 * texts in a fixed order, so a field in the wrong slot fails, and so does any malformed input that
 * does not yield twelve empty texts.
 */
#include "about/fileVersionInfo.h"
#include "testMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <elf.h>

#include <cstddef>
#include <vector>

using namespace tessellor;

namespace {

// Writes numbers into a byte array at fixed offsets, in either byte order.
struct Bytes
{
    QByteArray data;
    bool bigEndian = false;

    // Pads the array with zero bytes when the write runs past its end. It then stores the low size
    // bytes of value, least significant byte first unless bigEndian: 0x0411 with size 2 gives 11
    // 04, or 04 11 in big-endian order.
    void Put(qsizetype at, quint64 value, int size)
    {
        if (data.size() < at + size)
            data.resize(at + size, '\0');
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (bigEndian ? size - 1 - i : i);
            data[at + i] = char((value >> shift) & 0xff);
        }
    }
};

struct StringEntry
{
    QByteArray key; // whole query path
    QByteArray value;
};

// A version section in the layout the build writes (always little-endian).
QByteArray VersionSection(const std::vector<std::pair<quint16, quint16>> &translations,
                          const std::vector<StringEntry> &strings)
{
    // Layout: the magic "TVER", a 16-bit layout version of 1, a 16-bit translation count, four
    // bytes per translation (language, then code page), a 16-bit string count, then for each
    // string its key length, value length, key bytes and value bytes. There are no terminators or
    // padding.
    Bytes out;
    out.data = "TVER";
    out.Put(4, 1, 2);
    out.Put(6, translations.size(), 2);
    qsizetype at = 8;
    for (const auto &[language, codePage] : translations) {
        out.Put(at, language, 2);
        out.Put(at + 2, codePage, 2);
        at += 4;
    }
    out.Put(at, strings.size(), 2);
    for (const StringEntry &s : strings) {
        // Writing at the current size appends, because Put grows the array.
        out.Put(out.data.size(), s.key.size(), 2);
        out.Put(out.data.size(), s.value.size(), 2);
        out.data += s.key + s.value;
    }
    return out.data;
}

QByteArray Key(const char *table, const char *name)
{
    // Builds the full key path: Key("041103a4", "CompanyName") gives
    // \StringFileInfo\041103a4\CompanyName.
    return QByteArray("\\StringFileInfo\\") + table + "\\" + name;
}

struct Section
{
    QByteArray name;
    QByteArray contents;
    // Only the "section without contents" case overrides this, with SHT_NOBITS.
    quint32 type = SHT_PROGBITS;
};

// A minimal ELF file: header, section contents, then the section header table with a null
// entry, the given sections and the section name table last.
QByteArray ElfFile(const std::vector<Section> &sections, bool is64, bool bigEndian)
{
    Bytes out;
    out.bigEndian = bigEndian;
    const int headerSize = is64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
    const int entrySize = is64 ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
    const int word = is64 ? 8 : 4;
    out.data = QByteArray(headerSize, '\0');
    out.data[EI_MAG0] = ELFMAG0;
    out.data[EI_MAG1] = ELFMAG1;
    out.data[EI_MAG2] = ELFMAG2;
    out.data[EI_MAG3] = ELFMAG3;
    out.data[EI_CLASS] = is64 ? ELFCLASS64 : ELFCLASS32;
    out.data[EI_DATA] = bigEndian ? ELFDATA2MSB : ELFDATA2LSB;
    out.data[EI_VERSION] = EV_CURRENT;

    std::vector<Section> all = sections;
    // The name table starts with a zero byte, so offset 0 names the null section. Each name
    // follows with its own terminator: ".text" lands at offset 1, and the next name at 7.
    QByteArray names(1, '\0');
    std::vector<quint64> nameOffsets;
    // The name table is the last section and holds its own name too. Its contents are set after
    // the loop, once every name has been added.
    all.push_back({".shstrtab", {}, SHT_STRTAB});
    for (const Section &s : all) {
        nameOffsets.push_back(names.size());
        names += s.name + '\0';
    }
    all.back().contents = names;

    std::vector<quint64> offsets;
    // Contents are laid back to back right after the header, with no alignment. The section header
    // table follows them.
    for (const Section &s : all) {
        offsets.push_back(out.data.size());
        out.data += s.contents;
    }
    const quint64 tableOffset = out.data.size();

    // Header fields sit at different offsets in the two classes.
    if (is64) {
        out.Put(offsetof(Elf64_Ehdr, e_type), ET_EXEC, 2);
        out.Put(offsetof(Elf64_Ehdr, e_version), EV_CURRENT, 4);
        out.Put(offsetof(Elf64_Ehdr, e_shoff), tableOffset, 8);
        out.Put(offsetof(Elf64_Ehdr, e_ehsize), headerSize, 2);
        out.Put(offsetof(Elf64_Ehdr, e_shentsize), entrySize, 2);
        // The count includes the null entry, so it is one more than all.size(). That makes the
        // name table, last in all, index all.size().
        out.Put(offsetof(Elf64_Ehdr, e_shnum), all.size() + 1, 2);
        out.Put(offsetof(Elf64_Ehdr, e_shstrndx), all.size(), 2);
    } else {
        out.Put(offsetof(Elf32_Ehdr, e_type), ET_EXEC, 2);
        out.Put(offsetof(Elf32_Ehdr, e_version), EV_CURRENT, 4);
        out.Put(offsetof(Elf32_Ehdr, e_shoff), tableOffset, 4);
        out.Put(offsetof(Elf32_Ehdr, e_ehsize), headerSize, 2);
        out.Put(offsetof(Elf32_Ehdr, e_shentsize), entrySize, 2);
        out.Put(offsetof(Elf32_Ehdr, e_shnum), all.size() + 1, 2);
        out.Put(offsetof(Elf32_Ehdr, e_shstrndx), all.size(), 2);
    }

    // Writing the null entry also grows the array out to the table's start.
    out.Put(tableOffset, 0, entrySize); // the null section
    for (std::size_t i = 0; i < all.size(); ++i) {
        const qsizetype at = tableOffset + (i + 1) * entrySize;
        // Writing the entry's last byte first grows the array to cover the whole entry, so fields
        // that are never set, such as flags and address, stay zero.
        out.Put(at + entrySize - 1, 0, 1);
        if (is64) {
            out.Put(at + offsetof(Elf64_Shdr, sh_name), nameOffsets[i], 4);
            out.Put(at + offsetof(Elf64_Shdr, sh_type), all[i].type, 4);
            // word is 8 for 64-bit headers and 4 for 32-bit ones, matching the width of the offset
            // and size fields.
            out.Put(at + offsetof(Elf64_Shdr, sh_offset), offsets[i], word);
            out.Put(at + offsetof(Elf64_Shdr, sh_size), all[i].contents.size(), word);
        } else {
            out.Put(at + offsetof(Elf32_Shdr, sh_name), nameOffsets[i], 4);
            out.Put(at + offsetof(Elf32_Shdr, sh_type), all[i].type, 4);
            out.Put(at + offsetof(Elf32_Shdr, sh_offset), offsets[i], word);
            out.Put(at + offsetof(Elf32_Shdr, sh_size), all[i].contents.size(), word);
        }
    }
    return out.data;
}

QByteArray ElfWithVersion(const QByteArray &section, bool is64 = true, bool bigEndian = false)
{
    // A 16-byte filler section comes before the version section, so the reader has to find the
    // version section by name, not by position.
    return ElfFile({{".text", QByteArray(16, '\x90')}, {VersionSectionName, section}}, is64,
                   bigEndian);
}

// The texts of this program's own resource, as the build stores them.
std::vector<StringEntry> Japanese(const char *table = "041103a4")
{
    // The default table name pairs with the translation {0x0411, 0x03a4} that the tests declare.
    return {
        {Key(table, "CompanyName"), "Brindlecote"},
        {Key(table, "FileDescription"), "マップチップ作成ツール"},
        {Key(table, "FileVersion"), "1.2.3.4"},
        {Key(table, "InternalName"), "Tessellor"},
        {Key(table, "LegalCopyright"), "Copyright"},
        {Key(table, "LegalTrademarks"), "Trademarks"},
        {Key(table, "OriginalFilename"), "tessellor"},
        {Key(table, "ProductName"), "Tessellor"},
        {Key(table, "ProductVersion"), "5.6.7.8"},
    };
}

QStringList Texts(const FILEVERSION_INFO &info)
{
    // The order is fixed so that a mismatch shows which slot differs.
    return {info.Comments,       info.InternalName,   info.ProductName,      info.CompanyName,
            info.LegalCopyright, info.ProductVersion, info.FileDescription,  info.LegalTrademarks,
            info.PrivateBuild,   info.FileVersion,    info.OriginalFilename, info.SpecialBuild};
}

// Twelve default-constructed, empty strings, shaped like the result of Texts.
const QStringList Empty(12);

} // namespace

class TestFileVersionInfo : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole test object, and files with the same name are overwritten
    // between cases.
    QTemporaryDir dir;

    QString Write(const QString &name, const QByteArray &contents)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // A failed or short write aborts the run, since every later check would read the wrong
        // file.
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void realExecutable()
    {
        // These values are the ones the build embedded. The three fields the build does not write
        // must come back empty.
        const FILEVERSION_INFO info = ReadFileVersionInfo(QStringLiteral(TESSELLOR_EXECUTABLE));
        QCOMPARE(info.ProductVersion, QStringLiteral("1.0.0.0"));
        QCOMPARE(info.FileVersion, QStringLiteral("1.0.0.0"));
        QCOMPARE(info.FileDescription, QStringLiteral("マップチップ作成ツール"));
        QCOMPARE(info.InternalName, QStringLiteral("Tessellor"));
        QCOMPARE(info.ProductName, QStringLiteral("Tessellor"));
        QCOMPARE(info.OriginalFilename, QStringLiteral("tessellor"));
        QVERIFY(info.CompanyName.contains(QLatin1String("Brindlecote")));
        QVERIFY(info.LegalCopyright.contains(QLatin1String("Brindlecote")));
        QVERIFY(info.LegalTrademarks.contains(QLatin1String("Tessellor")));
        QVERIFY(info.Comments.isEmpty());
        QVERIFY(info.PrivateBuild.isEmpty());
        QVERIFY(info.SpecialBuild.isEmpty());
    }

    // Every field lands in its own slot, in all four kinds of ELF file.
    void craftedFile_data()
    {
        QTest::addColumn<bool>("is64");
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("64-bit little-endian") << true << false;
        QTest::newRow("32-bit little-endian") << false << false;
        QTest::newRow("64-bit big-endian") << true << true;
        QTest::newRow("32-bit big-endian") << false << true;
    }
    void craftedFile()
    {
        QFETCH(bool, is64);
        QFETCH(bool, bigEndian);
        // The three extra strings give each of the twelve fields a value. Only InternalName and
        // ProductName share a text ("Tessellor").
        std::vector<StringEntry> strings = Japanese();
        strings.push_back({Key("041103a4", "Comments"), "c"});
        strings.push_back({Key("041103a4", "PrivateBuild"), "p"});
        strings.push_back({Key("041103a4", "SpecialBuild"), "s"});
        const QString path =
            Write(QStringLiteral("crafted"),
                  ElfWithVersion(VersionSection({{0x0411, 0x03a4}}, strings), is64, bigEndian));
        QCOMPARE(Texts(ReadFileVersionInfo(path)),
                 QStringList({"c", "Tessellor", "Tessellor", "Brindlecote", "Copyright", "5.6.7.8",
                              "マップチップ作成ツール", "Trademarks", "p", "1.2.3.4", "tessellor",
                              "s"}));
    }

    // Only the first translation entry names the table that counts.
    void firstTranslationOnly_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("productVersion");
        QTest::addColumn<QString>("company");

        // Both tables live in one section. The second table has only ProductVersion and
        // CompanyName.
        std::vector<StringEntry> both = Japanese();
        both.push_back({Key("040904b0", "ProductVersion"), "9.9"});
        both.push_back({Key("040904b0", "CompanyName"), "Other"});

        QTest::newRow("Japanese first")
            << VersionSection({{0x0411, 0x03a4}, {0x0409, 0x04b0}}, both) << "5.6.7.8"
            << "Brindlecote";
        // With the second table listed first, its values win even though the other table also has
        // those keys.
        QTest::newRow("English first")
            << VersionSection({{0x0409, 0x04b0}, {0x0411, 0x03a4}}, both) << "9.9"
            << "Other";
        // The entry names a table the file does not have: nothing, not the table that exists.
        QTest::newRow("first names a missing table")
            << VersionSection({{0x0407, 0x04e4}, {0x0411, 0x03a4}}, Japanese()) << ""
            << "";
        // Keys stored with upper-case hex digits are not found, so both fields stay empty.
        QTest::newRow("hex digits are lower case")
            << VersionSection({{0x0411, 0x03a4}}, Japanese("041103A4")) << ""
            << "";
    }
    void firstTranslationOnly()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, productVersion);
        QFETCH(QString, company);
        // Parses the section bytes directly, with no ELF wrapper.
        const FILEVERSION_INFO info = ParseVersionSection(section);
        QCOMPARE(info.ProductVersion, productVersion);
        QCOMPARE(info.CompanyName, company);
    }

    void missingKeyStaysEmpty()
    {
        std::vector<StringEntry> strings = Japanese();
        // Only the FileVersion key ends with that text, so ProductVersion survives.
        std::erase_if(strings, [](const StringEntry &s) { return s.key.endsWith("FileVersion"); });
        const QString path = Write(QStringLiteral("noFileVersion"),
                                   ElfWithVersion(VersionSection({{0x0411, 0x03a4}}, strings)));
        const FILEVERSION_INFO info = ReadFileVersionInfo(path);
        QVERIFY(info.FileVersion.isEmpty());
        QCOMPARE(info.ProductVersion, QStringLiteral("5.6.7.8"));
        QCOMPARE(info.OriginalFilename, QStringLiteral("tessellor"));
    }

    void textEndsAtZero()
    {
        const QByteArray section = VersionSection(
            {{0x0411, 0x03a4}}, {{Key("041103a4", "ProductVersion"), QByteArray("1.0\0junk", 8)}});
        QCOMPARE(ParseVersionSection(section).ProductVersion, QStringLiteral("1.0"));
    }

    // Whatever is wrong with the file, the result is twelve empty texts and no crash.
    void unreadableGivesEmptyTexts_data()
    {
        QTest::addColumn<QByteArray>("contents");
        const QByteArray good = VersionSection({{0x0411, 0x03a4}}, Japanese());
        const QByteArray elf = ElfWithVersion(good);

        QTest::newRow("no version section")
            << ElfFile({{".text", QByteArray(16, '\x90')}}, true, false);
        QTest::newRow("section without contents")
            << ElfFile({{VersionSectionName, good, SHT_NOBITS}}, true, false);
        // There is no translation entry, so no table name exists to look up, even though the
        // strings are present.
        QTest::newRow("no translation entry") << ElfWithVersion(VersionSection({}, Japanese()));
        QTest::newRow("wrong magic") << ElfWithVersion("TVEX" + good.mid(4));
        // Byte 4 is the low byte of the layout version, changed from 1 to 2.
        QTest::newRow("unknown layout version")
            << ElfWithVersion(good.left(4) + "\2" + good.mid(5));
        // Dropping three bytes cuts the last value short of its stated length.
        QTest::newRow("string table cut short") << ElfWithVersion(good.left(good.size() - 3));
        // Nine bytes hold the header and only one byte of the first four-byte translation entry.
        QTest::newRow("translation table cut short") << ElfWithVersion(good.left(9));
        // The section header table sits at the end of the file, so halving the file removes it
        // while the header stays intact.
        QTest::newRow("file cut inside the sections") << elf.left(elf.size() / 2);
        // Twenty bytes is shorter than either ELF header, which is 52 or 64 bytes.
        QTest::newRow("file cut inside the header") << elf.left(20);
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not an ELF file") << QByteArray("#!/bin/sh\necho Tessellor\n");
        // Sets EI_CLASS to 7, which is neither ELFCLASS32 nor ELFCLASS64.
        QTest::newRow("unknown ELF class") << QByteArray(elf).replace(EI_CLASS, 1, "\x07");

        QByteArray farTable = elf; // section headers said to lie far past the end
        // Bytes holds a copy of farTable, so the change lives in b.data, and b.data is what the
        // row uses.
        Bytes b{farTable};
        // Stores 2^62 as the section table offset, far past the end of the file.
        b.Put(offsetof(Elf64_Ehdr, e_shoff), quint64(1) << 62, 8);
        QTest::newRow("section table past the end") << b.data;

        QByteArray badIndex = elf; // name table index beyond the section count
        Bytes c{badIndex};
        // 0x7000 is far beyond the file's four section entries: null, .text, version and names.
        c.Put(offsetof(Elf64_Ehdr, e_shstrndx), 0x7000, 2);
        QTest::newRow("name table index out of range") << c.data;
    }
    void unreadableGivesEmptyTexts()
    {
        QFETCH(QByteArray, contents);
        const QString path = Write(QStringLiteral("bad"), contents);
        // Every row must give twelve empty texts.
        QCOMPARE(Texts(ReadFileVersionInfo(path)), Empty);
    }

    void missingFileGivesEmptyTexts()
    {
        // A missing file, an empty path and a folder must each give twelve empty texts.
        QCOMPARE(Texts(ReadFileVersionInfo(dir.filePath(QStringLiteral("absent")))), Empty);
        QCOMPARE(Texts(ReadFileVersionInfo(QString())), Empty);
        QCOMPARE(Texts(ReadFileVersionInfo(dir.path())), Empty); // a folder
    }
};

TESSELLOR_TEST_GUILESS_MAIN(TestFileVersionInfo)
#include "test_fileVersionInfo.moc"
