/*
 * Keeps what the pointer hovers and what a click pinned, and turns it into the texts of the status
 * panel and the near-miss command, reading the global results (MapArray, ChipCount, MapBlankChip,
 * MapFlipMode) as they stand. Shown gives the pinned highlight precedence and re-reads a cell's
 * chip each time. The setters return whether Shown changed, so the caller knows when to redraw.
 * Use counts and the block numbering are cached, marked stale by ResultsChanged and rebuilt lazily
 * when asked for; during a run the counts are rebuilt at most every CountsInterval.
 */
#include "app/previewHighlight.h"

#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/nearMiss.h"
#include "output/blockTableFile.h"
#include "settings/appSettings.h"

#include <QCoreApplication>

#include <algorithm>

namespace tessellor {

namespace {

constexpr qint64 CountsInterval = 500; // milliseconds between recounts while a run goes on

// Orientations by name, as a user of a map editor knows them.
QString OrientationName(uint8_t o)
{
    // Indexed by the low three bits of the orientation, so any value picks one of the eight;
    // QT_TRANSLATE_NOOP only marks the texts, which are translated at the call.
    static const char *const Names[8] = {
        QT_TRANSLATE_NOOP("PreviewNavigator", "as stored"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "mirrored left to right"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "mirrored top to bottom"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "turned 180 degrees"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "mirrored along the diagonal"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "turned 90 degrees clockwise"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "turned 90 degrees anticlockwise"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "mirrored along the other diagonal")};
    return QCoreApplication::translate("PreviewNavigator", Names[o & 7]);
}

} // namespace

// Rows not yet in the array and rows shorter than c both give -1, the value THighlight uses for an
// unconverted cell.
int32_t TPreviewHighlight::CellChip(int32_t c, int32_t r)
{
    if (r < 0 || size_t(r) >= MapArray.size() || c < 0 || size_t(c) >= MapArray[size_t(r)].size())
        return -1;
    return int32_t(MapArray[size_t(r)][size_t(c)]);
}

THighlight TPreviewHighlight::Shown() const
{
    THighlight shown = pinned.What != THighlight::None ? pinned : hovered;
    // A slot keeps its number, but a cell's chip is read afresh, so the text follows the run as it
    // converts the cell.
    if (shown.What == THighlight::Cell)
        shown.Chip = CellChip(shown.Column, shown.Row);
    return shown;
}

// The new hover is always stored, but a pin hides it, so a change counts only while nothing is
// pinned.
bool TPreviewHighlight::SetHovered(const THighlight &highlight)
{
    if (highlight == hovered)
        return false;
    hovered = highlight;
    return pinned.What == THighlight::None;
}

bool TPreviewHighlight::Pin(const THighlight &highlight)
{
    pinned = highlight;
    return true;
}

bool TPreviewHighlight::Unpin()
{
    if (pinned.What == THighlight::None)
        return false;
    pinned = {};
    return true;
}

bool TPreviewHighlight::Click(const THighlight &under)
{
    // The pinned cell as it stands under the pointer: its chip may have changed since the pin.
    THighlight old = pinned;
    // The comparison ignores the chip: a cell pinned as (3, 4) with chip 7 that the run has since
    // given chip 9 is under the pointer with chip 9, so a click on it still lets go.
    old.Chip = under.Chip;
    if (pinned.What != THighlight::None && (under == old || under.What == THighlight::None))
        return Unpin();
    if (under.What != THighlight::None)
        return Pin(under);
    // Nothing pinned and nothing under the pointer: nothing changes.
    return false;
}

int64_t TPreviewHighlight::UseCount(int32_t chip)
{
    // While a run goes on the counts lag a little behind; each recount reads every cell.
    if (countsStale && (!ConversionRunning || !countsAge.isValid() ||
                        countsAge.elapsed() >= CountsInterval || useCounts.empty())) {
        // A negative ChipCount leaves no counts; chip numbers at or past ChipCount are not
        // counted, and asking for one gives 0.
        useCounts.assign(size_t(std::max(ChipCount, 0)), 0);
        for (const MapRow &row : MapArray) {
            for (uint32_t k : row) {
                if (k < useCounts.size())
                    ++useCounts[k];
            }
        }
        countsStale = false;
        countsAge.start();
    }
    return chip >= 0 && size_t(chip) < useCounts.size() ? useCounts[size_t(chip)] : 0;
}

bool TPreviewHighlight::CellBlock(int32_t c, int32_t r, uint32_t *number, int64_t *uses)
{
    if (ConversionRunning || !BlocksOn(AppSettings))
        return false;
    // A block size changed in the settings rebuilds the table even when the results did not
    // change; an empty refusal from BlocksRefusal means the map can be cut.
    if (blocksStale || blockTable.Width() != AppSettings.BlockWidth ||
        blockTable.Height() != AppSettings.BlockHeight) {
        // Numbered as a save of this map alone numbers them.
        const TMapToWrite map = CurrentMap();
        blockTable = TBlockTable(AppSettings.BlockWidth, AppSettings.BlockHeight);
        blocksCut = BlocksRefusal(map, AppSettings).isEmpty();
        blockMap = blocksCut ? CutIntoBlocks(map, blockTable) : TBlockMap();
        blocksStale = false;
    }
    // Division truncates toward zero, so c = -1 gives block column 0; the explicit c < 0 and r < 0
    // checks below are what reject it.
    const int32_t bc = c / blockTable.Width(), br = r / blockTable.Height();
    if (!blocksCut || c < 0 || r < 0 || bc >= blockMap.Columns || br >= blockMap.Rows)
        return false;
    *number = blockMap.Numbers[size_t(br)][size_t(bc)];
    *uses = blockMap.Uses[*number];
    return true;
}

QString TPreviewHighlight::StatusText()
{
    const THighlight shown = Shown();
    QString text;
    if (shown.What == THighlight::Cell) {
        if (shown.Chip < 0)
            text = QCoreApplication::translate("PreviewNavigator", "Cell (%1, %2): not converted")
                       .arg(shown.Column)
                       .arg(shown.Row);
        else if (shown.Chip == 0 && MapBlankChip) // blank cells take chip 0 as it is
            text = QCoreApplication::translate("PreviewNavigator",
                                               "Cell (%1, %2): chip 0, the blank chip")
                       .arg(shown.Column)
                       .arg(shown.Row);
        else if (MapFlipMode != 0)
            text = QCoreApplication::translate("PreviewNavigator", "Cell (%1, %2): chip %3, %4")
                       .arg(shown.Column)
                       .arg(shown.Row)
                       .arg(shown.Chip)
                       .arg(OrientationName(CellOrientation(shown.Column, shown.Row)));
        else
            text = QCoreApplication::translate("PreviewNavigator", "Cell (%1, %2): chip %3")
                       .arg(shown.Column)
                       .arg(shown.Row)
                       .arg(shown.Chip);
        // The block is asked for only for converted cells; CellBlock gives false during a run, so
        // the suffix then disappears.
        uint32_t block = 0;
        int64_t uses = 0;
        if (shown.Chip >= 0 && CellBlock(shown.Column, shown.Row, &block, &uses))
            text = QCoreApplication::translate("PreviewNavigator", "%1; block %2, used %3 times")
                       .arg(text)
                       .arg(block)
                       .arg(uses);
    } else if (shown.What == THighlight::Slot) {
        if (shown.Chip >= ChipCount)
            text = QCoreApplication::translate("PreviewNavigator", "Chip %1: empty slot")
                       .arg(shown.Chip);
        else if (shown.Chip == 0 && MapBlankChip)
            text = QCoreApplication::translate("PreviewNavigator",
                                               "Chip 0: the blank chip, used by %1 cells")
                       .arg(UseCount(0));
        else
            text = QCoreApplication::translate("PreviewNavigator", "Chip %1: used by %2 cells")
                       .arg(shown.Chip)
                       .arg(UseCount(shown.Chip));
    }
    if (!text.isEmpty() && pinned.What != THighlight::None)
        text = QCoreApplication::translate("PreviewNavigator", "%1 (pinned)").arg(text);
    return text;
}

QString TPreviewHighlight::NearMissText() const
{
    const THighlight cell = Shown();
    // Shown gives the pinned highlight whenever one exists, so cell is the pinned cell here, and
    // it must have a chip to compare with.
    if (pinned.What != THighlight::Cell || cell.Chip < 0)
        return QCoreApplication::translate("PreviewNavigator",
                                           "Click a converted cell of the map first, to pin it.");
    const TFlipMode flips = MapFlipMode;
    const std::vector<TNearMiss> found =
        NearestChips(SourceImage, cell.Column, cell.Row, flips, cell.Chip, 5);
    QString text =
        QCoreApplication::translate(
            "PreviewNavigator", "Cell (%1, %2) uses chip %3. The other stored chips closest to it:")
            .arg(cell.Column)
            .arg(cell.Row)
            .arg(cell.Chip);
    if (found.empty())
        return text + QLatin1Char('\n') +
               QCoreApplication::translate("PreviewNavigator", "There is no other chip.");
    for (const TNearMiss &miss : found) {
        QString line = QCoreApplication::translate("PreviewNavigator", "Chip %1: %2 pixels differ")
                           .arg(miss.Chip)
                           .arg(miss.Differing);
        // Orientations are named only when the map allows flips.
        if (flips != 0)
            line = QCoreApplication::translate("PreviewNavigator", "%1 (%2)")
                       .arg(line, OrientationName(miss.Orientation));
        text += QLatin1Char('\n') + line;
    }
    return text;
}

} // namespace tessellor
