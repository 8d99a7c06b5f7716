/*
 * Keeps the process-wide record of where the chip sheet came from and whether the sheet and the
 * map array are unsaved, and turns that record into the questions asked before a load, a quit or a
 * plain start. Runs, sheet loads and new pictures report through the Note functions. The May
 * functions and AskKeepOrNew read the flags together with ChipCount, MapArray and
 * MapArrayCanBeSaved. A set flag alone does not make a question: the result must still exist and
 * be writable.
 */
#include "app/unsavedWork.h"

#include "app/errorBox.h"
#include "app/saveCommands.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>

namespace tessellor {

TSheetOrigin SheetOrigin = TSheetOrigin::Converted;
QString SheetFileName;
bool SheetUnsaved = false;
bool MapArrayUnsaved = false;

void ResetUnsavedWork()
{
    SheetOrigin = TSheetOrigin::Converted;
    SheetFileName.clear();
    SheetUnsaved = false;
    MapArrayUnsaved = false;
}

void NoteConversion(bool keepSheet)
{
    // A run that found no chips leaves no sheet to lose, and an empty map array leaves none
    // either.
    SheetUnsaved = ChipCount > 0;
    MapArrayUnsaved = !MapArray.empty();
    // Keeping turns a Converted sheet into Kept, so the next plain start asks about it; a Loaded
    // sheet stays Loaded with its file name.
    if (!keepSheet) {
        SheetOrigin = TSheetOrigin::Converted;
        SheetFileName.clear();
    } else if (SheetOrigin == TSheetOrigin::Converted) {
        SheetOrigin = TSheetOrigin::Kept;
    }
}

void NoteSheetLoaded(const QString &path)
{
    SheetOrigin = TSheetOrigin::Loaded;
    SheetFileName = path;
    SheetUnsaved = false;
    MapArrayUnsaved = false;
}

void NoteMapArrayDropped()
{
    MapArrayUnsaved = false;
}

bool HasUnsavedResults()
{
    // A set SheetUnsaved with no chips asks nothing, and neither does a map array that a stopped
    // run left too short to save.
    return (SheetUnsaved && ChipCount > 0) || (MapArrayUnsaved && MapArrayCanBeSaved());
}

QString SheetDisplayName()
{
    // An empty file name means the sheet was built on without being read from a file.
    return SheetFileName.isEmpty() ? QCoreApplication::translate("TMainForm", "kept")
                                   : QFileInfo(SheetFileName).fileName();
}

bool MayLoadPicture(QWidget *parent, bool loadUnderWay)
{
    // A stopped run's map array can never be saved, so it is not asked about.
    if (loadUnderWay || ConversionRunning || !MapArrayUnsaved || !MapArrayCanBeSaved())
        return true;
    return AskSafely(parent, QCoreApplication::translate(
                                 "TMainForm", "The map array has not been saved. Loading another "
                                              "picture discards it. Load without saving it?"));
}

bool MayLoadChipSheet(QWidget *parent)
{
    return !HasUnsavedResults() ||
           AskSafely(parent, QCoreApplication::translate(
                                 "TMainForm", "The converted map chips or map array have not been "
                                              "saved. Loading map chips discards them. Load "
                                              "without saving them?"));
}

bool MayQuit(QWidget *parent)
{
    return !HasUnsavedResults() ||
           AskSafely(parent, QCoreApplication::translate(
                                 "TMainForm", "The converted map chips or map array have not been "
                                              "saved. Quit without saving them?"));
}

TStartChoice AskKeepOrNew(QWidget *parent)
{
    // A sheet of this conversion, or one with no chips, has nothing to keep, so the start is new
    // without a question.
    if (SheetOrigin == TSheetOrigin::Converted || ChipCount <= 0)
        return TStartChoice::New;
    TProgramBox box(QMessageBox::Question,
                    QCoreApplication::translate("TMainForm",
                                                "The map chips \"%1\" hold %2 chips. Convert "
                                                "keeping them, or start new map chips?")
                        .arg(SheetDisplayName())
                        .arg(ChipCount),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("TMainForm", "Keep them"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("TMainForm", "New"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Escape and closing the box give Cancel through the default branch, so neither drops the
    // sheet.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TStartChoice::Keep;
    case QMessageBox::No:
        return TStartChoice::New;
    default:
        return TStartChoice::Cancel;
    }
}

} // namespace tessellor
