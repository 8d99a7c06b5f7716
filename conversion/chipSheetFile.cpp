/*
 * Reads a chip sheet back from a picture file and installs it as ChipSheet, so that a conversion
 * can carry on with chips stored earlier. ReadChipSheetPicture turns away JPEGs, invalid geometry,
 * unreadable files and pictures whose size does not fit the settings' layout. It then rebuilds the
 * picture into a plain sheet of every slot, padding it with silver or gathering the chips out of a
 * laid-out sheet. LoadChipSheet checks the chip count against the slots, counting the chips from
 * the picture when it is negative, and InstallChipSheet swaps in the sheet, clears the free slots,
 * drops the console tiles and resets the chip index. Wrong settings or the wrong kind of file give
 * Unusable, while read or memory failures give Failed.
 */
#include "conversion/chipSheetFile.h"

#include "conversion/chipIndex.h"
#include "conversion/chipSheet.h"
#include "conversion/consolePalette.h"
#include "conversion/mapPicture.h"
#include "conversion/sheetLayout.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace tessellor {

namespace {

// error may be null; the result is passed through so that callers can refuse in a single return.
SheetLoadResult Refuse(QString *error, const QString &text, SheetLoadResult result)
{
    if (error)
        *error = text;
    return result;
}

} // namespace

SheetLoadResult ReadChipSheetPicture(const QString &path, QImage *sheet, QString *error)
{
    const QString extension = FileExtension(path);
    // JPEGs are refused before anything is read.
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return Refuse(error,
                      QCoreApplication::translate(
                          "ChipSheetFile",
                          "The chip sheet %1 is a JPEG: its compression changes the colours of "
                          "the chips, so they would no longer match the map. Use the sheet "
                          "written as PNG or BMP.")
                          .arg(QuotedFileName(path)),
                      SheetLoadResult::Unusable);
    // Only the first error is reported: the layout is checked only once the chip geometry is
    // valid.
    QString geometry = GeometryError(AppSettings);
    if (geometry.isEmpty())
        geometry = SheetLayoutError(AppSettings);
    if (!geometry.isEmpty())
        return Refuse(error, geometry, SheetLoadResult::Unusable);

    QImage picture;
    QString reason;
    switch (ReadPictureFile(picture, path, &reason)) {
    case LoadResult::Loaded:
        break;
    case LoadResult::NotAPicture:
        return Refuse(
            error,
            QCoreApplication::translate(
                "ChipSheetFile", "The chip sheet %1 is not named as a picture (.bmp or .png).")
                .arg(QuotedFileName(path)),
            SheetLoadResult::Unusable);
    case LoadResult::Failed:
        return Refuse(
            error,
            QCoreApplication::translate("ChipSheetFile", "Cannot read the chip sheet %1: %2")
                .arg(QuotedFileName(path), reason),
            SheetLoadResult::Failed);
    }

    // A sheet written for engines is read with the layout it was written with: its chips are
    // gathered from their places, the margin and gaps left behind.
    const TSheetLayout layout = SheetLayout(AppSettings);
    // The width must match exactly, but the height is only an upper bound, because a sheet may
    // leave off rows of slots it does not use.
    const int64_t width = layout.Width();
    const int64_t height = layout.Height(AppSettings.ChipsDown);
    const QString layoutText =
        layout.Plain()
            ? QString()
            : QCoreApplication::translate("ChipSheetFile",
                                          " with a margin of %1, spacing of %2 and extrusion "
                                          "of %3 pixels")
                  .arg(AppSettings.SheetMargin)
                  .arg(AppSettings.SheetSpacing)
                  .arg(AppSettings.SheetExtrusion);
    if (picture.width() != width)
        return Refuse(error,
                      QCoreApplication::translate(
                          "ChipSheetFile",
                          "The chip sheet %1 is %2 pixels wide, but %3 chips of %4 pixels to a "
                          "row%6 make %5: give the chip size, slots and layout it was written "
                          "with.")
                          .arg(QuotedFileName(path))
                          .arg(picture.width())
                          .arg(AppSettings.ChipsAcross)
                          .arg(AppSettings.ChipWidth)
                          .arg(width)
                          .arg(layoutText),
                      SheetLoadResult::Unusable);
    // A shorter picture is accepted; on a plain sheet the rows it lacks become silver further
    // down.
    if (picture.height() > height)
        return Refuse(error,
                      QCoreApplication::translate(
                          "ChipSheetFile",
                          "The chip sheet %1 is %2 pixels high, taller than the %3 pixels of %4 "
                          "rows of %5-pixel chips%6: give the chip size, slots and layout it was "
                          "written with.")
                          .arg(QuotedFileName(path))
                          .arg(picture.height())
                          .arg(height)
                          .arg(AppSettings.ChipsDown)
                          .arg(AppSettings.ChipHeight)
                          .arg(layoutText),
                      SheetLoadResult::Unusable);

    // A laid-out sheet is written in whole slot rows, margin included: another height is a
    // sheet of another layout.
    if (!layout.Plain()) {
        int32_t rows = 1;
        // Finds the fewest rows whose laid-out height reaches the picture's: if Height(2) <
        // picture height <= Height(3), rows becomes 3 and the picture must be exactly Height(3)
        // high.
        while (rows < AppSettings.ChipsDown && layout.Height(rows) < picture.height())
            ++rows;
        if (layout.Height(rows) != picture.height())
            return Refuse(error,
                          QCoreApplication::translate(
                              "ChipSheetFile",
                              "The chip sheet %1 is %2 pixels high, which is no whole number of "
                              "rows of %3-pixel chips%4: give the chip size, slots and layout it "
                              "was written with.")
                              .arg(QuotedFileName(path))
                              .arg(picture.height())
                              .arg(AppSettings.ChipHeight)
                              .arg(layoutText),
                          SheetLoadResult::Unusable);
    }

    const int32_t fullWidth = AppSettings.ChipWidth * AppSettings.ChipsAcross;
    const int32_t fullHeight = AppSettings.ChipHeight * AppSettings.ChipsDown;
    QImage full;
    if (layout.Plain()) {
        // The full slot grid is allocated and filled silver, so the rows the picture does not
        // cover read as empty slots.
        full = QImage(fullWidth, fullHeight, QImage::Format_RGB32);
        if (!full.isNull()) {
            full.fill(SilverColour);
            CopyRect(picture, 0, 0, full, 0, 0, picture.width(), picture.height());
        }
    } else {
        full = GatherSheetChips(picture, layout, AppSettings.ChipsDown);
    }
    // A null sheet from either branch is reported as lack of memory.
    if (full.isNull())
        return Refuse(
            error,
            QCoreApplication::translate(
                "ChipSheetFile", "There is not enough memory for a chip sheet of %1 x %2 pixels.")
                .arg(fullWidth)
                .arg(fullHeight),
            SheetLoadResult::Failed);
    *sheet = full;
    return SheetLoadResult::Loaded;
}

int32_t CountSheetChips(const QImage &sheet)
{
    const int32_t cw = AppSettings.ChipWidth, ch = AppSettings.ChipHeight;
    // Guards the divisions in SlotPosition and the scan below against zero sizes.
    if (cw < 1 || ch < 1 || AppSettings.ChipsAcross < 1)
        return 0;
    const int32_t capacity = AppSettings.ChipsAcross * AppSettings.ChipsDown;
    // From the last slot back: the first one with a pixel that is not silver ends the count.
    for (int32_t k = capacity - 1; k >= 0; --k) {
        const QPoint at = SlotPosition(k);
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                // Pixels outside the picture come back as InvalidColour and count as empty. Silver
                // is compared without its alpha byte because ReadPixel clears those bits.
                const uint32_t pixel = ReadPixel(sheet, at.x() + x, at.y() + y);
                if (pixel != InvalidColour && pixel != (SilverColour & 0x00FFFFFFu))
                    return k + 1;
            }
        }
    }
    return 0;
}

void InstallChipSheet(const QImage &sheet, int32_t count)
{
    // Converted to Format_RGB32 because ReadPixel and CopyRect read pixels as 32-bit words.
    ChipSheet = sheet.format() == QImage::Format_RGB32
                    ? sheet
                    : sheet.convertToFormat(QImage::Format_RGB32);
    MarkWrittenResolution(ChipSheet);
    // The slots from count on are free, as on a fresh sheet: what the picture held there is no
    // chip, and must not show through an edge chip stored there nor be counted by the next run.
    const int32_t across = AppSettings.ChipsAcross, cw = AppSettings.ChipWidth,
                  ch = AppSettings.ChipHeight;
    if (across >= 1 && cw >= 1 && ch >= 1 && !ChipSheet.isNull()) {
        const int64_t from = std::max(count, 0);
        const int64_t rowTop = from / across * ch;
        const int64_t rowLeft = from % across * cw;
        for (int64_t y = rowTop; y < ChipSheet.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(ChipSheet.scanLine(int(y)));
            const int64_t left =
                y < rowTop + ch ? std::min<int64_t>(rowLeft, ChipSheet.width()) : 0;
            std::fill(line + left, line + ChipSheet.width(), SilverColour);
        }
    }
    // InstallChipSheet itself does not check count against the slots; LoadChipSheet does so before
    // calling it.
    ChipCount = count;
    // A picture holds the chips' colours, not the tiles a console stores.
    TileSheet = QImage();
    ConsolePalette = {};
    // Comes after the new sheet and count are in place, so the index is rebuilt from them.
    ResetChipIndex();
}

SheetLoadResult LoadChipSheet(const QString &path, int32_t count, QString *error)
{
    QImage sheet;
    const SheetLoadResult result = ReadChipSheetPicture(path, &sheet, error);
    if (result != SheetLoadResult::Loaded)
        return result;
    const int32_t capacity = AppSettings.ChipsAcross * AppSettings.ChipsDown;
    // Only a count larger than the slots is refused; a negative count means the chips are counted
    // from the picture.
    if (count > capacity)
        return Refuse(
            error,
            QCoreApplication::translate("ChipSheetFile",
                                        "The chip sheet %1 has %2 slots; it cannot hold %3 chips.")
                .arg(QuotedFileName(path))
                .arg(capacity)
                .arg(count),
            SheetLoadResult::Unusable);
    InstallChipSheet(sheet, count < 0 ? CountSheetChips(sheet) : count);
    return SheetLoadResult::Loaded;
}

} // namespace tessellor
