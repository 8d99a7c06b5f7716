#include "app/chipSheetLoad.h"

#include "app/errorBox.h"
#include "app/unsavedWork.h"
#include "conversion/chipSheet.h"
#include "conversion/chipSheetFile.h"
#include "settings/appSettings.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>

namespace tessellor {

bool AskAndLoadChipSheet(QWidget *parent)
{
    const QString path = QFileDialog::getOpenFileName(
        parent, QCoreApplication::translate("TMainForm", "Load a chip sheet"), QString(),
        QCoreApplication::translate("TMainForm", "Chip sheets (*.png *.bmp)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return false;
    QImage sheet;
    QString error;
    if (ReadChipSheetPicture(path, &sheet, &error) != SheetLoadResult::Loaded) {
        ShowStandardError(
            parent, FailureText(QCoreApplication::translate("TMainForm",
                                                            "The map chips could not be loaded."),
                                error));
        return false;
    }
    // The sheet and the map array of a conversion give way to the loaded sheet: not unasked.
    if (!MayLoadChipSheet(parent))
        return false;
    // The count found is offered; a sheet whose last real chip is all silver needs more.
    bool ok = false;
    const int count = QInputDialog::getInt(
        parent, QCoreApplication::translate("TMainForm", "Chip count"),
        QCoreApplication::translate(
            "TMainForm",
            "Chips on the sheet (the slots up to the last one that is not all silver):"),
        CountSheetChips(sheet), 0, AppSettings.ChipsAcross * AppSettings.ChipsDown, 1, &ok);
    if (!ok)
        return false;
    InstallChipSheet(sheet, count);
    MapArray.clear();
    NoteSheetLoaded(path);
    return true;
}

} // namespace tessellor
