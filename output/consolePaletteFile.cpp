/*
 * Writes and reads the sub-palettes of console tiles. PaletteFileKindOf picks the file's kind from
 * the path's extension: .gpl for a GIMP palette, .pal for a JASC-PAL palette, and anything else
 * for the console's own colour words. WritePalette turns each hardware colour of a TConsolePalette
 * into that kind's bytes, and ReadPaletteFile parses the same three kinds back into hardware
 * colours. StagePalette checks PaletteRefusal first, then opens the path in the batch, writes, and
 * adds report lines. PaletteForm hooks this into the output forms as the "palette" option, with
 * one palette shared by several maps.
 */
#include "output/consolePaletteFile.h"

#include "conversion/chipSheet.h"
#include "conversion/consolePalette.h"
#include "output/fail.h"
#include "output/outputBatch.h"
#include "output/outputForms.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tessellor {

namespace {

// Keeps the top bits of the 8-bit channel at shift. For example, rgb 0xFF8040 with shift 8 and
// bits 3 gives 0x80 >> 5 = 4.
uint32_t Channel(uint32_t rgb, int shift, int32_t bits)
{
    return ((rgb >> shift) & 0xFFu) >> (8 - bits);
}

// A colour of channels of bits each back as a hardware colour.
uint32_t FromChannels(uint32_t r, uint32_t g, uint32_t b, int32_t bits)
{
    // Puts each channel back at the top of its byte and leaves the low bits zero. For example, r =
    // g = b = 4 at 3 bits gives 0x808080.
    const int up = 8 - bits;
    return (r << up) << 16 | (g << up) << 8 | (b << up);
}

// The absolute path names the file in the report even when it was given relative to the working
// folder.
QString CannotWritePalette(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("ConsolePaletteFile", "Cannot write the palette \"%1\": %2")
        .arg(QFileInfo(path).absoluteFilePath(), reason);
}

// The native colour word of a hardware colour, as its bytes.
QByteArray NativeColour(const TConsoleHardware &hardware, uint32_t rgb)
{
    // MD packs 3-bit channels as b<<9 | g<<5 | r<<1, high byte first: pure red 7 gives 0x000E,
    // bytes 00 0E. SMS packs one byte as r | g<<2 | b<<4. Any other form packs 5-bit channels red
    // lowest, low byte first: red 31 gives bytes 1F 00.
    const int32_t bits = hardware.ChannelBits;
    const uint32_t r = Channel(rgb, 16, bits), g = Channel(rgb, 8, bits), b = Channel(rgb, 0, bits);
    switch (hardware.Form) {
    case MapEntryMd: {
        const uint32_t word = b << 9 | g << 5 | r << 1;
        const char bytes[2] = {char(word >> 8), char(word & 0xFF)};
        return QByteArray(bytes, 2);
    }
    case MapEntrySms:
        return QByteArray(1, char(r | g << 2 | b << 4));
    default: {
        const uint32_t word = r | g << 5 | b << 10;
        const char bytes[2] = {char(word & 0xFF), char(word >> 8)};
        return QByteArray(bytes, 2);
    }
    }
}

// The byte size of one word, which must match what NativeColour returns for the same form.
// ReadPaletteFile uses it to step through a native file.
int32_t NativeBytes(const TConsoleHardware &hardware)
{
    return hardware.Form == MapEntrySms ? 1 : 2;
}

// The hardware colour of a native word, or false for a word with a bit the form never sets.
bool FromNative(const TConsoleHardware &hardware, const uchar *bytes, uint32_t *rgb)
{
    // The exact reverse of NativeColour's packing. *rgb is set even when the word is refused, so
    // the caller must look at the result.
    switch (hardware.Form) {
    case MapEntryMd: {
        const uint32_t word = uint32_t(bytes[0]) << 8 | bytes[1];
        *rgb = FromChannels((word >> 1) & 7, (word >> 5) & 7, (word >> 9) & 7, 3);
        // 0x0EEE covers just bits 1–3, 5–7 and 9–11, the only ones NativeColour sets for MD.
        return (word & ~0x0EEEu) == 0;
    }
    case MapEntrySms:
        *rgb = FromChannels(bytes[0] & 3, (bytes[0] >> 2) & 3, (bytes[0] >> 4) & 3, 2);
        return (bytes[0] & 0xC0) == 0;
    default: {
        const uint32_t word = bytes[0] | uint32_t(bytes[1]) << 8;
        *rgb = FromChannels(word & 31, (word >> 5) & 31, (word >> 10) & 31, 5);
        return (word & 0x8000u) == 0;
    }
    }
}

// Three channel values 0..255 at the start of a text line; false for anything else.
bool TakeChannels(const QByteArray &line, bool rest, uint32_t *rgb)
{
    // simplified() folds runs of spaces and tabs into single spaces, so split(' ') gives one field
    // per number. With rest, extra fields are allowed, such as GIMP's "Index n" name; without it,
    // exactly three are required, as for JASC. A blank line gives one empty field and is refused.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 3 || (!rest && fields.size() != 3))
        return false;
    uint32_t value = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = fields[i].toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return false;
        // The three values pack as 0xRRGGBB: "255 128 0" gives 0xFF8000.
        value = value << 8 | uint32_t(v);
    }
    *rgb = value;
    return true;
}

} // namespace

// Every other extension, none included, means the console's colour words, so a misspelt .gpl is
// written as native bytes.
TPaletteFileKind PaletteFileKindOf(const QString &path)
{
    const QString extension = FileExtension(path);
    if (extension == QLatin1String(".gpl"))
        return TPaletteFileKind::Gimp;
    if (extension == QLatin1String(".pal"))
        return TPaletteFileKind::Jasc;
    return TPaletteFileKind::Native;
}

bool WritePalette(QIODevice &device, TPaletteFileKind kind, const TConsolePalette &palette,
                  const QString &name, QString *reason)
{
    const TConsoleHardware *hardware = ConsoleHardwareFor(palette.Form);
    // Refused before any byte is built or written: the form has no hardware, or nothing was
    // converted.
    if (!hardware || palette.Empty())
        return Fail(reason, QCoreApplication::translate(
                                "ConsolePaletteFile",
                                "there is no palette to write; convert the map first."));
    const int32_t bits = hardware->ChannelBits;
    QByteArray bytes;
    switch (kind) {
    case TPaletteFileKind::Native:
        for (const uint32_t rgb : palette.Colours)
            bytes += NativeColour(*hardware, rgb);
        break;
    case TPaletteFileKind::Gimp: {
        // GIMP text ends its lines with LF only, while JASC below uses CR LF.
        bytes = "GIMP Palette\nName: " + name.toUtf8() +
                "\nColumns: " + QByteArray::number(std::min(palette.Entries, 16)) + "\n#\n";
        for (size_t i = 0; i < palette.Colours.size(); ++i) {
            const uint32_t rgb = palette.Colours[i];
            // Each channel is first cut to the hardware's bits, so two picture colours the
            // hardware merges are written with the same numbers. The field width of 3 right-aligns
            // each number in spaces, and Index counts over the whole list, not within a
            // sub-palette.
            bytes += QStringLiteral("%1 %2 %3\tIndex %4\n")
                         .arg(SpreadChannel(Channel(rgb, 16, bits), bits), 3)
                         .arg(SpreadChannel(Channel(rgb, 8, bits), bits), 3)
                         .arg(SpreadChannel(Channel(rgb, 0, bits), bits), 3)
                         .arg(qsizetype(i))
                         .toLatin1();
        }
        break;
    }
    case TPaletteFileKind::Jasc:
        bytes =
            "JASC-PAL\r\n0100\r\n" + QByteArray::number(qsizetype(palette.Colours.size())) + "\r\n";
        for (const uint32_t rgb : palette.Colours) {
            bytes += QByteArray::number(SpreadChannel(Channel(rgb, 16, bits), bits)) + ' ' +
                     QByteArray::number(SpreadChannel(Channel(rgb, 8, bits), bits)) + ' ' +
                     QByteArray::number(SpreadChannel(Channel(rgb, 0, bits), bits)) + "\r\n";
        }
        break;
    }
    // The whole file is built in memory and handed to the device in one write, so a failure
    // reports the device's own reason.
    if (!WriteAll(device, bytes.constData(), bytes.size()))
        return Fail(reason, WriteFailureReason(device));
    return true;
}

bool ReadPaletteFile(const QString &path, const TConsoleHardware &hardware,
                     std::vector<uint32_t> *colours, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QCoreApplication::translate("ConsolePaletteFile",
                                                       "Cannot read the palette \"%1\": %2")
                               .arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    const auto bad = [&](const QString &what) {
        return Fail(error,
                    QCoreApplication::translate("ConsolePaletteFile", "The palette \"%1\": %2")
                        .arg(path, what));
    };
    // Cleared before parsing, so after a failure colours holds those read before the bad one.
    colours->clear();
    const int32_t bits = hardware.ChannelBits;
    switch (PaletteFileKindOf(path)) {
    case TPaletteFileKind::Native: {
        const int32_t size = NativeBytes(hardware);
        // A trailing odd byte (a 2-byte form given 33 bytes) refuses the whole file rather than
        // dropping the byte.
        if (bytes.size() % size != 0)
            return bad(QCoreApplication::translate("ConsolePaletteFile",
                                                   "%1 bytes are no whole number of %2 colours.")
                           .arg(bytes.size())
                           .arg(QLatin1String(hardware.Name)));
        const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
        for (qsizetype at = 0; at < bytes.size(); at += size) {
            uint32_t rgb = 0;
            if (!FromNative(hardware, data + at, &rgb))
                return bad(QCoreApplication::translate("ConsolePaletteFile",
                                                       "colour %1 has a bit set that %2 colours "
                                                       "never set.")
                               .arg(at / size)
                               .arg(QLatin1String(hardware.Name)));
            colours->push_back(rgb);
        }
        return true;
    }
    case TPaletteFileKind::Gimp: {
        QList<QByteArray> lines = bytes.split('\n');
        // The split is on LF only; trimmed() strips any CR, so files with CR LF line ends read
        // too.
        if (lines.isEmpty() || lines[0].trimmed() != "GIMP Palette")
            return bad(QCoreApplication::translate("ConsolePaletteFile",
                                                   "it does not begin with \"GIMP Palette\"."));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            // Blank, comment, Name and Columns lines are skipped. Any other header line fails as
            // "no colour" with its 1-based line number.
            if (line.isEmpty() || line.startsWith('#') || line.startsWith("Name:") ||
                line.startsWith("Columns:"))
                continue;
            uint32_t rgb = 0;
            if (!TakeChannels(line, true, &rgb))
                return bad(
                    QCoreApplication::translate("ConsolePaletteFile", "line %1 is no colour.")
                        .arg(i + 1));
            colours->push_back(HardwareColour(rgb, bits));
        }
        return true;
    }
    case TPaletteFileKind::Jasc: {
        QList<QByteArray> lines = bytes.split('\n');
        // A final newline leaves one empty last element. Dropping it lets the count check below
        // match: a file of 16 colours has 19 lines.
        if (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
            lines.removeLast();
        bool ok = false;
        // With fewer than three lines the count is -1 and ok stays false, so the check below
        // refuses it.
        const qsizetype count = lines.size() >= 3 ? lines[2].trimmed().toLongLong(&ok) : -1;
        if (lines.size() < 3 || lines[0].trimmed() != "JASC-PAL" || lines[1].trimmed() != "0100" ||
            !ok || count != lines.size() - 3)
            return bad(QCoreApplication::translate("ConsolePaletteFile",
                                                   "it is no JASC-PAL palette of as many colours "
                                                   "as its third line says."));
        for (qsizetype i = 3; i < lines.size(); ++i) {
            uint32_t rgb = 0;
            if (!TakeChannels(lines[i].trimmed(), false, &rgb))
                return bad(
                    QCoreApplication::translate("ConsolePaletteFile", "line %1 is no colour.")
                        .arg(i + 1));
            colours->push_back(HardwareColour(rgb, bits));
        }
        return true;
    }
    }
    return false;
}

QString PaletteRefusal(const TConsolePalette *palette, const TAppSettings &settings)
{
    // The checks run in order, and the first one that applies names the reason: no console form
    // chosen, settings the console refuses, no converted palette, then a palette converted under
    // another form or depth. An empty text means the palette may be written.
    const TConsoleDepth depth = ConsoleDepthOf(settings);
    if (!depth.Hardware)
        return QCoreApplication::translate("ConsolePaletteFile",
                                           "a palette is written for a console's entry form, and "
                                           "none is chosen.");
    if (const TConsoleRefusal refusal = ConsoleSettingsRefusal(settings); !refusal.Reason.isEmpty())
        return refusal.Reason + QLatin1Char('.');
    if (!palette || palette->Empty())
        return QCoreApplication::translate("ConsolePaletteFile",
                                           "the chips were not converted as console tiles; "
                                           "convert the map again under these settings.");
    if (palette->Form != depth.Hardware->Form || palette->Bits != depth.Bits)
        return QCoreApplication::translate("ConsolePaletteFile",
                                           "the chips were converted as tiles of another form or "
                                           "depth; convert the map again under these settings.");
    return {};
}

bool StagePalette(TOutputBatch &batch, const QString &path, const TConsolePalette *palette,
                  const TAppSettings &settings, QString *error)
{
    // When there is a refusal, the batch is never asked to open the path. file stays null, so the
    // short-circuit below also keeps a null palette from being dereferenced.
    QString reason = PaletteRefusal(palette, settings);
    QFile *file = reason.isEmpty() ? batch.Open(path, &reason) : nullptr;
    const TPaletteFileKind kind = PaletteFileKindOf(path);
    if (!file ||
        !WritePalette(*file, kind, *palette, QFileInfo(path).completeBaseName(), &reason)) {
        return Fail(error, CannotWritePalette(path, reason));
    }
    // ConsoleHardwareFor is not null here: WritePalette only succeeds when the palette's form has
    // hardware.
    const QString form = kind == TPaletteFileKind::Gimp
                             ? QCoreApplication::translate("ConsolePaletteFile", "GIMP palette")
                         : kind == TPaletteFileKind::Jasc
                             ? QCoreApplication::translate("ConsolePaletteFile", "JASC-PAL palette")
                             : QCoreApplication::translate("ConsolePaletteFile", "%1 colour words")
                                   .arg(QLatin1String(ConsoleHardwareFor(palette->Form)->Name));
    batch.Report
        << QCoreApplication::translate("ConsolePaletteFile",
                                       "Palette: \"%1\" (sub-palettes: %2 of %3 colours, %4)")
               .arg(path)
               .arg(palette->Count())
               .arg(palette->Entries)
               .arg(form)
        << QCoreApplication::translate("ConsolePaletteFile", "Colour 0: %1")
               .arg(ColourName(palette->Backdrop()))
        << QCoreApplication::translate("ConsolePaletteFile",
                                       "Picture colours merged by the hardware's colour bits: %1")
               .arg(palette->Merged());
    return true;
}

namespace {

TOutputTargets PaletteTargets(const QString &path, const TAppSettings &, TFlipMode)
{
    return {{path, QT_TRANSLATE_NOOP("OutputForms", "palette")}};
}

// The sheet's palette may be null, for example when chips were not converted as console tiles;
// StagePalette refuses that case.
bool StagePaletteOf(TOutputBatch &batch, const QString &path, const TOutputSource &source,
                    QString *error)
{
    return StagePalette(batch, path, source.Sheet.Palette, source.Settings, error);
}

// Only picture names are refused; any other name is accepted and written as native colour words
// unless it ends in .gpl or .pal.
QString PaletteOptionRefusal(const QString &value, bool)
{
    const QString extension = FileExtension(value);
    if (!IsPictureExtension(extension))
        return {};
    return QCoreApplication::translate("Cli", "--palette writes a palette, not a picture: \"%1\" "
                                              "ends in %2.")
        .arg(value, extension);
}

} // namespace

// No dialog fields are given, so this form is reached through the command-line option; with
// several maps, they share the one palette.
const TOutputForm PaletteForm = {
    .Name = "palette",
    .NeedsChips = true,
    .NeedsMap = false,
    .Targets = PaletteTargets,
    .Stage = StagePaletteOf,
    .Option = "palette",
    .ShortOption = 0,
    .ValueName = "PATH",
    .Description = QT_TRANSLATE_NOOP(
        "Cli", "Write the sub-palettes of the tiles of --entry's form: PATH.gpl a GIMP palette, "
               "PATH.pal a JASC-PAL palette, any other name the console's colour words (with "
               "several pictures the one palette they share)."),
    .OptionRefusal = PaletteOptionRefusal,
    .Several = TSeveralMaps::Shared,
};

} // namespace tessellor
