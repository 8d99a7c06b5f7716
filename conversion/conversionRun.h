#pragma once

#include <QString>
#include <QtGui/qrgb.h>

#include <cstdint>
#include <span>

class QImage;

namespace tessellor {

// The host's answer when a chip finds no slot left on the sheet.
enum class TOverflowAnswer {
    GoOn,           // count the chip without storing it, as the window does
    StopAtThisCell, // end the run, interrupted, at the cell whose chip did not fit
};

// Everything the run needs from outside. The main window is one host, the CLI another, the tests
// a recording third. Every operation is called on the thread that runs the conversion.
class ConversionHost
{
public:
    virtual ~ConversionHost();

    // The current map picture; it may be replaced between two cells (a file dropped mid-run).
    virtual const QImage &MapPicture() = 0;
    // The palette indices of the map picture's file when it is indexed (Format_Indexed8 of the
    // picture's size), else a null picture (the default). Only console tiles read them.
    virtual const QImage &MapIndices();
    // Sets a status bar panel from a printf-style UTF-8 format with %d fields and their values.
    // Hosts that show the text may format it lazily: the run calls this after every cell.
    virtual void SetStatusText(int panel, const char *format, std::span<const int32_t> values) = 0;
    virtual void SetProgressMaximum(int32_t maximum) = 0;
    virtual void SetProgressPosition(int32_t position) = 0;
    // Redraws both previews; afterwards PreviewBottom() is where the map picture ends.
    virtual void RedrawPreviews() = 0;
    virtual int32_t PreviewBottom() = 0;
    virtual int32_t PreviewClientWidth() = 0;
    virtual void SetPenColour(QRgb colour) = 0;
    virtual void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) = 0;
    // Processes all pending user-interface events once and returns without waiting.
    virtual void ProcessEvents() = 0;
    // A modal Yes/No question with a question icon; true for Yes.
    virtual bool AskYesNo(const QString &title, const QString &text) = 0;
    // The run refuses to start (impossible settings, a sheet that cannot be allocated).
    virtual void ShowError(const QString &text) = 0;
    // Asked once a run, after the first cell whose chip found the sheet full (ChipCount passed
    // SheetCapacity); cell is that cell's number in scan order, row * GridColumns + column. The
    // question of CheckChipOverflow, asked as the sheet fills, is another matter. GoOn by default.
    virtual TOverflowAnswer ChipBeyondSheet(int32_t cell);
    // The chip numbers the host can take, asked once at the start of a run: a chip numbered from
    // this on is one its outputs cannot hold (-1, the default: no limit). The first cell that
    // needs such a chip asks ChipBeyondLimit with the chip's number before it is stored; GoOn by
    // default. A run whose result would be refused can so end where the refusal is decided.
    virtual int64_t ChipLimit();
    virtual TOverflowAnswer ChipBeyondLimit(int32_t cell, int32_t chip);
};

// True while a run is under way; the stop command clears it during ProcessEvents.
extern bool ConversionRunning;

// Fixed at the start of each run.
extern int32_t GridColumns;
extern int32_t GridRows;
extern int32_t SheetCapacity;

inline constexpr const char *StatusConverting = "変換中";
inline constexpr const char *StatusInterrupted = "変換中断";
inline constexpr const char *StatusFinished = "変換終了";
inline constexpr const char *ChipCountFormat = "チップ数:%d/%d";
inline constexpr const char *OverflowTitle = "Warning";
inline constexpr const char *OverflowText =
    "チップの数が設定値をオーバーしました\n処理を中断しますか？";

// Converts host.MapPicture() into ChipSheet, MapArray and ChipCount. True when every cell was
// processed; false when stopped, aborted at the overflow question, or refused.
//
// With console tiles (ConsoleTilesOn(AppSettings)) the run converts the picture it starts with,
// its cells made console tiles (MakeConsoleCells) before anything changes: the cells are matched
// and stored as tiles on TileSheet, ChipSheet shows each chip in the colours of its first use, and
// MapPalette gets each cell's sub-palette. A picture whose colours do not fit the sub-palettes is
// refused, naming the cell.
bool RunConversion(ConversionHost &host);

// The same run, but it starts from ChipSheet and ChipCount as they stand instead of an empty
// sheet: chips already there keep their slots and new chips take the next ones, so several maps
// share one sheet and an old sheet's chip numbers stay valid. Refused (ShowError, false) when the
// sheet's size is not the one the current chip settings give. With console tiles the sheet must
// hold tiles (TileSheet), and ConsolePalette keeps its colours in place: the picture's colours go
// into the room it leaves.
bool RunConversionKeepingSheet(ConversionHost &host);

// RunConversion, or RunConversionKeepingSheet with keepSheet, as the start command runs it:
// ConversionRunning is set for the run and cleared after it, however the run ends.
bool RunFlaggedConversion(ConversionHost &host, bool keepSheet = false);

// The lowest slot below ChipCount holding the same pixels as cell (c, r) of the picture, or -1.
int32_t FindMatchingChip(const QImage &picture, int32_t c, int32_t r);
// The same under AppSettings.FlipMode: the lowest slot that equals the cell in an allowed
// orientation, with the first such orientation of that slot in *orientation (0 for -1).
int32_t FindMatchingChip(const QImage &picture, int32_t c, int32_t r, uint8_t *orientation);

// True when slot k lies on ChipSheet and is filled with the colour rgb (0xRRGGBB): with a blank
// chip, slot 0 of a sheet that a run goes on with must be.
bool SlotIsBlank(int32_t k, uint32_t rgb);
// Why a sheet whose slot 0 is not the blank chip of rgb cannot be gone on with.
QString NoBlankChipReason(uint32_t rgb);

// True when every pixel of cell (c, r) inside the picture has the colour rgb (0xRRGGBB).
bool CellIsBlank(const QImage &picture, int32_t c, int32_t r, uint32_t rgb);

// With AppSettings.BlankChip: the chips the runs since the last fresh sheet stored (the blank
// chip aside) that hold the blank colour somewhere inside the picture, worth a warning.
extern int32_t BlankColourChips;
// With AppSettings.BlankChip: the cells the last run found wholly of the blank colour.
extern int32_t BlankCells;
// Copies cell (c, r) of the picture into slot k of ChipSheet.
void StoreChip(const QImage &picture, int32_t c, int32_t r, int32_t k);
// Copies cell (c, r) of a picture of console tiles into slot k of TileSheet; before StoreChip.
void StoreTile(const QImage &tiles, int32_t c, int32_t r, int32_t k);

// The y of the red progress line after cell (c, r), in the preview's scale.
int32_t ProgressLineY(int32_t c, int32_t r, int32_t previewBottom, int32_t pictureHeight);

} // namespace tessellor
