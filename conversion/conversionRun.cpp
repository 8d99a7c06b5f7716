/*
 * Converts the host's map picture, cell by cell in scan order, into chips on ChipSheet and a map
 * of chip numbers, orientations and sub-palettes, with console tiles also kept as tiles on
 * TileSheet. Run makes every check that can refuse before it changes the sheet. With console tiles
 * it makes the whole picture's tiles and palette first, and commits ConsolePalette only once
 * nothing can refuse. For each cell it reuses a blank chip, an equal earlier cell's chip or a
 * matching slot, else stores a new chip at ChipCount. After each cell it reports progress, pumps
 * events and asks the host's overflow questions, any of which can end the run early.
 */
#include "conversion/conversionRun.h"

#include "conversion/chipIndex.h"
#include "conversion/chipSheet.h"
#include "conversion/consolePalette.h"
#include "settings/appSettings.h"
#include "settings/consoleForms.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>

namespace tessellor {

ConversionHost::~ConversionHost() = default;

// The default lets the run carry on past the sheet's last slot.
TOverflowAnswer ConversionHost::ChipBeyondSheet(int32_t)
{
    return TOverflowAnswer::GoOn;
}

const QImage &ConversionHost::MapIndices()
{
    // A function-local static, so every host without indexed data shares one null picture.
    // MakeConsoleCells then packs the cells' own colours.
    static const QImage none;
    return none;
}

int64_t ConversionHost::ChipLimit()
{
    // A negative limit keeps the run from ever calling ChipBeyondLimit.
    return -1;
}

TOverflowAnswer ConversionHost::ChipBeyondLimit(int32_t, int32_t)
{
    return TOverflowAnswer::GoOn;
}

// The loop checks this after ProcessEvents for each cell, and ends interrupted once it is false.
bool ConversionRunning = false;
int32_t GridColumns = 0;
int32_t GridRows = 0;
int32_t SheetCapacity = 0;
// Reset only for a fresh sheet, so runs that keep the sheet add to it.
int32_t BlankColourChips = 0;
int32_t BlankCells = 0;

int32_t FindMatchingChip(const QImage &picture, int32_t c, int32_t r)
{
    return IndexedFindMatchingChip(picture, c, r);
}

int32_t FindMatchingChip(const QImage &picture, int32_t c, int32_t r, uint8_t *orientation)
{
    return IndexedFindMatchingChip(picture, c, r, orientation);
}

namespace {

// The part of cell (c, r) that lies inside the picture, as pixel bounds.
struct TCellInside
{
    int X0, Y0, X1, Y1;
};
// The bounds are clamped to the picture, and the products are taken in 64 bits. For example, with
// a width of 20 and ChipWidth 8, cell column 2 gives X0 16 and X1 20, four pixels wide. A cell
// wholly outside the picture gets X0 equal to X1.
TCellInside CellInside(const QImage &picture, int32_t c, int32_t r)
{
    const int64_t x = int64_t(c) * AppSettings.ChipWidth, y = int64_t(r) * AppSettings.ChipHeight;
    return {int(std::min<int64_t>(x, picture.width())), int(std::min<int64_t>(y, picture.height())),
            int(std::min<int64_t>(x + AppSettings.ChipWidth, picture.width())),
            int(std::min<int64_t>(y + AppSettings.ChipHeight, picture.height()))};
}

// True when a pixel of cell (c, r) inside the picture has the colour rgb.
bool CellHolds(const QImage &picture, int32_t c, int32_t r, uint32_t rgb)
{
    const TCellInside in = CellInside(picture, c, r);
    for (int y = in.Y0; y < in.Y1; ++y) {
        // Rows are read as 32-bit pixels, which assumes Format_RGB32; the alpha byte is masked off
        // below.
        const auto *row = reinterpret_cast<const uint32_t *>(picture.constScanLine(y));
        for (int x = in.X0; x < in.X1; ++x) {
            if ((row[x] & 0x00FFFFFFu) == rgb)
                return true;
        }
    }
    return false;
}

} // namespace

bool SlotIsBlank(int32_t k, uint32_t rgb)
{
    const QPoint at = SlotPosition(k);
    // Stops at the first pixel that differs. The whole ChipWidth x ChipHeight slot is compared,
    // not a clamped part.
    for (int y = 0; y < AppSettings.ChipHeight; ++y) {
        for (int x = 0; x < AppSettings.ChipWidth; ++x) {
            if (ReadPixel(ChipSheet, at.x() + x, at.y() + y) != rgb)
                return false;
        }
    }
    return true;
}

QString NoBlankChipReason(uint32_t rgb)
{
    return QCoreApplication::translate("ConversionRun",
                                       "its chip 0 is not the blank chip, a slot filled with %1.")
        .arg(QLatin1Char('#') + BlankColourText(rgb));
}

bool CellIsBlank(const QImage &picture, int32_t c, int32_t r, uint32_t rgb)
{
    const TCellInside in = CellInside(picture, c, r);
    // A cell with no pixels inside the picture never counts as blank, so it is still searched and
    // stored.
    if (in.X0 >= in.X1 || in.Y0 >= in.Y1)
        return false;
    for (int y = in.Y0; y < in.Y1; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(picture.constScanLine(y));
        for (int x = in.X0; x < in.X1; ++x) {
            if ((row[x] & 0x00FFFFFFu) != rgb)
                return false;
        }
    }
    return true;
}

void StoreTile(const QImage &tiles, int32_t c, int32_t r, int32_t k)
{
    const QPoint at = SlotPosition(k);
    // Console runs pass a one-cell tile picture with c and r of 0, so its only cell is copied.
    CopyRect(tiles, c * AppSettings.ChipWidth, r * AppSettings.ChipHeight, TileSheet, at.x(),
             at.y(), AppSettings.ChipWidth, AppSettings.ChipHeight);
}

void StoreChip(const QImage &picture, int32_t c, int32_t r, int32_t k)
{
    const QPoint at = SlotPosition(k);
    CopyRect(picture, c * AppSettings.ChipWidth, r * AppSettings.ChipHeight, ChipSheet, at.x(),
             at.y(), AppSettings.ChipWidth, AppSettings.ChipHeight);
    // Runs after the copy, so the stored pixels are what later searches compare against.
    IndexStoredChip(k);
}

int32_t ProgressLineY(int32_t c, int32_t r, int32_t previewBottom, int32_t pictureHeight)
{
    // Both checks keep the divisions below from dividing by zero.
    if (pictureHeight <= 0 || GridColumns <= 0)
        return 0;
    // 64-bit so that a tall picture in a tall preview cannot overflow the product.
    const int64_t reached =
        int64_t(c) * AppSettings.ChipHeight / GridColumns + int64_t(r) * AppSettings.ChipHeight;
    return int32_t(reached * previewBottom / pictureHeight);
}

namespace {

// Ends a run that did not finish: the status and the bar show it, the previews lose the line.
bool EndInterrupted(ConversionHost &host)
{
    // Panel 0 shows the interruption, and the redraw erases the red progress line.
    host.SetStatusText(0, StatusInterrupted, {});
    host.SetProgressPosition(0);
    host.RedrawPreviews();
    return false;
}

bool Run(ConversionHost &host, bool keepSheet)
{
    // The geometry is checked before anything global is touched.
    const QString geometryError = GeometryError(AppSettings);
    if (!geometryError.isEmpty()) {
        host.ShowError(
            QCoreApplication::translate("ConversionRun", "Cannot convert: %1.").arg(geometryError));
        return false;
    }
    const QImage &startPicture = host.MapPicture();
    const int32_t columns = GridColumnsFor(startPicture.width());
    const int32_t rows = GridRowsFor(startPicture.height());
    // Cell numbers such as r * GridColumns + c are int32, so the grid must not hold more cells
    // than INT32_MAX.
    if (int64_t(columns) * rows > INT32_MAX) {
        host.ShowError(QCoreApplication::translate(
                           "ConversionRun",
                           "Cannot convert: a %1 x %2 picture in chips of %3 x %4 "
                           "pixels makes more grid cells than the map array can count.")
                           .arg(startPicture.width())
                           .arg(startPicture.height())
                           .arg(AppSettings.ChipWidth)
                           .arg(AppSettings.ChipHeight));
        return false;
    }

    SheetCapacity = AppSettings.ChipsAcross * AppSettings.ChipsDown;
    bool askOnOverflow = AppSettings.CheckChipOverflow;
    bool beyondAnswered = false;
    host.SetStatusText(0, StatusConverting, {});
    GridColumns = columns;
    GridRows = rows;

    if (keepSheet) {
        // Slots are found by the settings; a sheet of another layout would put chips elsewhere.
        const int64_t width = int64_t(AppSettings.ChipWidth) * AppSettings.ChipsAcross;
        const int64_t height = int64_t(AppSettings.ChipHeight) * AppSettings.ChipsDown;
        // A negative ChipCount leaves no valid next slot, so the sheet is refused as well.
        if (ChipSheet.width() != width || ChipSheet.height() != height || ChipCount < 0) {
            host.ShowError(
                QCoreApplication::translate("ConversionRun",
                                            "Cannot convert keeping the chip sheet: the sheet is "
                                            "%1 x %2 pixels, but the chip settings make a sheet of "
                                            "%3 x %4; load the sheet again or convert without it.")
                    .arg(ChipSheet.width())
                    .arg(ChipSheet.height())
                    .arg(width)
                    .arg(height));
            return false;
        }
    }
    // Console tiles: the whole picture is made tiles first, so that a picture whose colours do
    // not fit is refused before anything changes.
    const bool console = ConsoleTilesOn(AppSettings);
    TConsoleCells consoleCells;
    QImage consolePicture;
    if (console) {
        const TConsoleRefusal settingsRefusal = ConsoleSettingsRefusal(AppSettings);
        if (!settingsRefusal.Reason.isEmpty()) {
            host.ShowError(QCoreApplication::translate("ConversionRun", "Cannot convert: %1.")
                               .arg(settingsRefusal.Reason));
            return false;
        }
        // Tiles sit in the same slots as chips, so the two sheets must be the same size. A sheet
        // that already holds chips needs the palette those tiles were made with.
        if (keepSheet &&
            (TileSheet.size() != ChipSheet.size() || (ChipCount > 0 && ConsolePalette.Empty()))) {
            host.ShowError(QCoreApplication::translate(
                "ConversionRun", "Cannot convert keeping the chip sheet: it holds no console "
                                 "tiles (it was loaded, or converted without them); convert "
                                 "without keeping it."));
            return false;
        }
        // The run keeps its own handle on the starting picture. The tiles and sub-palettes made
        // here stay valid even if the host replaces MapPicture() during the pump.
        consolePicture = startPicture;
        QString refusal;
        // A fresh sheet starts from an empty palette. A kept one keeps ConsolePalette's colours in
        // place.
        if (!MakeConsoleCells(consolePicture, host.MapIndices(),
                              keepSheet ? ConsolePalette : TConsolePalette(), AppSettings,
                              &consoleCells, &refusal)) {
            host.ShowError(
                QCoreApplication::translate("ConversionRun", "Cannot convert: %1").arg(refusal));
            return false;
        }
    }
    if (keepSheet) {
        // Drawn into below: a sheet shared with a preview or a saved copy is copied first.
        if (ChipSheet.format() != QImage::Format_RGB32)
            ChipSheet = ChipSheet.convertToFormat(QImage::Format_RGB32);
        // Without console tiles the chips are matched on the chip sheet itself.
        if (!console)
            TileSheet = QImage();
    } else {
        // BlankColourChips counts chips on the current sheet, so it restarts with the sheet.
        ResetChipSheet();
        BlankColourChips = 0;
    }
    // This catches a failed allocation, whether from the format conversion or from ResetChipSheet.
    if (ChipSheet.isNull()) {
        host.ShowError(QCoreApplication::translate(
                           "ConversionRun", "Cannot convert: there is not enough memory for a chip "
                                            "sheet of %1 x %2 pixels.")
                           .arg(int64_t(AppSettings.ChipWidth) * AppSettings.ChipsAcross)
                           .arg(int64_t(AppSettings.ChipHeight) * AppSettings.ChipsDown));
        return false;
    }
    const bool blank = AppSettings.BlankChip;
    // Pixels are compared with their alpha masked off, so the setting is reduced to 0xRRGGBB the
    // same way.
    const uint32_t blankColour = AppSettings.BlankColour & 0x00FFFFFFu;
    if (blank) {
        // Chip 0 is the blank chip: drawn on a fresh sheet, required on a sheet that goes on.
        if (ChipCount == 0) {
            const QPoint at = SlotPosition(0);
            QImage slot(AppSettings.ChipWidth, AppSettings.ChipHeight, QImage::Format_RGB32);
            slot.fill(0xFF000000u | blankColour);
            CopyRect(slot, 0, 0, ChipSheet, at.x(), at.y(), slot.width(), slot.height());
            if (console) {
                slot.fill(0xFF000000u); // a tile of colour 0
                CopyRect(slot, 0, 0, TileSheet, at.x(), at.y(), slot.width(), slot.height());
            }
            // The blank chip takes a chip number, so the first picture chip is numbered 1.
            ChipCount = 1;
        } else if (!SlotIsBlank(0, blankColour)) {
            host.ShowError(QCoreApplication::translate("ConversionRun",
                                                       "Cannot convert keeping the chip sheet: %1")
                               .arg(NoBlankChipReason(blankColour)));
            return false;
        }
    }
    // Only a new chip can pass the limit: looked at when one is stored, and only until answered.
    int64_t chipLimit = host.ChipLimit();
    if (console)
        ConsolePalette = std::move(consoleCells.Palette);
    MapFlipMode = AppSettings.FlipMode;
    MapBlankChip = blank;
    MapConsoleTiles = console;
    BlankCells = 0;
    ResizeMapArray(GridRows);
    // Positions run from 0 to cells - 1, one per cell.
    host.SetProgressMaximum(GridColumns * GridRows);
    QImage tile; // a console cell as its tile

    for (int32_t r = 0; r < GridRows; ++r) {
        ResizeMapRow(r, GridColumns);
        for (int32_t c = 0; c < GridColumns; ++c) {
            // Fetched anew for every cell: a picture dropped during the pump replaces it.
            const QImage &picture = console ? consolePicture : host.MapPicture();
            uint8_t orientation = 0;
            // A blank cell takes chip 0 in orientation 0 without a search.
            const bool blankCell = blank && CellIsBlank(picture, c, r, blankColour);
            BlankCells += blankCell;
            int32_t k = 0;
            if (blankCell) {
                k = 0;
            } else if (!console) {
                k = FindMatchingChip(picture, c, r, &orientation);
            } else {
                // Console tiles are matched as the tiles they are. A cell of the same pixels as an
                // earlier one takes its chip and orientation, which a search would find again (the
                // lowest chip that matches; only higher ones came since), unless that chip lies
                // past the sheet, where no search finds it.
                const int32_t same = consoleCells.SameAs(c, r);
                // Turns the scan-order number back into grid coordinates; for example, 23 with 10
                // columns is row 2, column 3.
                const auto sameRow = size_t(same / GridColumns),
                           sameColumn = size_t(same % GridColumns);
                // The equal cell comes earlier in scan order, so its map entry is already filled.
                if (same != r * GridColumns + c &&
                    MapArray[sameRow][sameColumn] < uint32_t(SheetCapacity)) {
                    k = int32_t(MapArray[sameRow][sameColumn]);
                    orientation = MapAttr[sameRow][sameColumn];
                } else {
                    // Reached for every console cell that might need a new chip. So when k is
                    // negative, tile holds this cell's tile for StoreTile.
                    consoleCells.Tile(picture, c, r, &tile);
                    k = FindMatchingChip(tile, 0, 0, &orientation);
                }
            }
            if (k >= 0) {
                MapArray[size_t(r)][size_t(c)] = uint32_t(k);
            } else {
                // Checked before the chip is stored, so stopping here leaves the chip unstored.
                if (chipLimit >= 0 && ChipCount >= chipLimit) {
                    chipLimit = -1;
                    if (host.ChipBeyondLimit(r * GridColumns + c, ChipCount) ==
                        TOverflowAnswer::StopAtThisCell)
                        return EndInterrupted(host);
                }
                // Stored before StoreChip, in the order the header requires.
                if (console)
                    StoreTile(tile, 0, 0, ChipCount);
                StoreChip(picture, c, r, ChipCount);
                MapArray[size_t(r)][size_t(c)] = uint32_t(ChipCount);
                ++ChipCount;
                // Only chips stored by this code are counted; blank cells and reused chips are
                // not.
                if (blank && CellHolds(picture, c, r, blankColour))
                    ++BlankColourChips;
            }
            MapAttr[size_t(r)][size_t(c)] = orientation;
            // Without console tiles every cell gets sub-palette 0.
            MapPalette[size_t(r)][size_t(c)] = console ? consoleCells.PaletteOf(c, r) : 0;
            host.SetProgressPosition(r * GridColumns + c);
            const int32_t counts[] = {ChipCount, SheetCapacity};
            host.SetStatusText(2, ChipCountFormat, counts);
            host.RedrawPreviews();
            // A preview of no height puts the line at 0 without the divisions.
            const int32_t bottom = host.PreviewBottom();
            const int32_t y =
                bottom == 0 ? 0 : ProgressLineY(c, r, bottom, host.MapPicture().height());
            host.SetPenColour(qRgb(255, 0, 0));
            host.DrawLine(0, y, host.PreviewClientWidth(), y);
            // Both the stop command and a dropped picture take effect here, between two cells.
            host.ProcessEvents();
            if (!ConversionRunning)
                return EndInterrupted(host);
            // ChipCount passes SheetCapacity only after a chip was numbered past the last slot.
            // For example, with 256 slots, the question comes after the chip numbered 256.
            if (!beyondAnswered && ChipCount > SheetCapacity) {
                beyondAnswered = true;
                if (host.ChipBeyondSheet(r * GridColumns + c) == TOverflowAnswer::StopAtThisCell)
                    return EndInterrupted(host);
            }
            // This question comes sooner, once the sheet is exactly full. With 256 slots, it
            // follows the cell that stored chip 255. Yes ends the run, and No stops the asking for
            // this run.
            if (askOnOverflow && ChipCount >= SheetCapacity) {
                if (host.AskYesNo(QString::fromUtf8(OverflowTitle),
                                  QString::fromUtf8(OverflowText)))
                    return EndInterrupted(host);
                askOnOverflow = false;
            }
        }
    }

    // Reached only when every cell was processed.
    host.SetStatusText(0, StatusFinished, {});
    host.SetProgressPosition(0);
    host.RedrawPreviews();
    return true;
}

} // namespace

bool RunConversion(ConversionHost &host)
{
    return Run(host, false);
}

bool RunConversionKeepingSheet(ConversionHost &host)
{
    return Run(host, true);
}

bool RunFlaggedConversion(ConversionHost &host, bool keepSheet)
{
    // Cleared however the run ends, a thrown bad_alloc included.
    struct TRunningFlag
    {
        // The flag lives in a destructor, so it is cleared on return and also when an exception
        // leaves the run.
        TRunningFlag() { ConversionRunning = true; }
        ~TRunningFlag() { ConversionRunning = false; }
    } const flag;
    return keepSheet ? RunConversionKeepingSheet(host) : RunConversion(host);
}

} // namespace tessellor
