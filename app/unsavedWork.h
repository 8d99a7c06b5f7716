#pragma once

#include <QString>

class QWidget;

namespace tessellor {

// The rules of unsaved work: which results no save has written yet, and what asks before it
// drops them. Every command that would drop results asks here first; a run, a sheet load and a
// picture load tell what they did to the results.

// Where the chip sheet came from. A sheet the user loaded or built on is not thrown away by the
// plain start command without asking.
enum class TSheetOrigin { Converted, Loaded, Kept };
extern TSheetOrigin SheetOrigin;
extern QString SheetFileName; // the file a loaded sheet was read from

// Results of a conversion that no save has written yet; quitting asks before they are lost. The
// save commands clear them.
extern bool SheetUnsaved;
extern bool MapArrayUnsaved;

// As at start-up: a sheet of no conversion, nothing unsaved.
void ResetUnsavedWork();
// A run ended that was not refused: its sheet and map array are unsaved. keepSheet: it built on
// the sheet before it.
void NoteConversion(bool keepSheet);
// A chip sheet read from path replaced the results.
void NoteSheetLoaded(const QString &path);
// A new picture dropped the map array, which belongs to the picture before.
void NoteMapArrayDropped();

// Results that quitting would lose. A stopped run's map array, which no save can write, is not
// counted.
bool HasUnsavedResults();
// The loaded sheet's file name, or a word for a sheet built on without a file.
QString SheetDisplayName();

// The questions, over parent. Each is asked only when there is something to lose, with the
// answer that loses nothing as the default; true: go ahead.

// Before a picture load, which drops the map array. Asked once, before a load begins: a newer
// load that replaces one under way has the answer already. A drop during a run is not asked about.
bool MayLoadPicture(QWidget *parent, bool loadUnderWay);
// Before loading a chip sheet, which replaces the sheet and drops the map array.
bool MayLoadChipSheet(QWidget *parent);
// Before the window closes.
bool MayQuit(QWidget *parent);

// What a plain start does with a sheet the user loaded or built on.
enum class TStartChoice { Keep, New, Cancel };
// Asked only of such a sheet: without one a start is always new.
TStartChoice AskKeepOrNew(QWidget *parent);

} // namespace tessellor
