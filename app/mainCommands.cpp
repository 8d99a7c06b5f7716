#include "app/mainWindow.h"

#include "about/helpCommands.h"
#include "about/versionWindow.h"
#include "app/errorBox.h"
#include "app/saveCommands.h"
#include "output/outputForms.h"
#include "settings/settingWindow.h"

// The main window's commands that belong to another subsystem: each hands over to it.

namespace tessellor {

void TMainForm::N3Click()
{
    SaveOutput(ChipSheetForm);
}

void TMainForm::N4Click()
{
    SaveOutput(MapArrayForm);
}

void TMainForm::ToolButton4Click()
{
    SaveOutput(AllDataForm);
}

void TMainForm::N12Click()
{
    SaveOutput(TiledMapForm);
}

// A form that needs the chips writes them, one that needs the map array writes it: once saved,
// neither is unsaved work any more.
void TMainForm::SaveOutput(const TOutputForm &form)
{
    if (!RunSaveCommand(this, SaveDialog1, form))
        return;
    if (form.NeedsChips)
        SheetUnsaved = false;
    if (form.NeedsMap)
        MapArrayUnsaved = false;
}

void TMainForm::N11Click()
{
    if (!SettingForm)
        SettingForm = new TSettingForm(this);
    SettingForm->exec();
}

void TMainForm::N9Click()
{
    const QString failure = OpenHelpFile(ExeDir);
    if (failure.isEmpty())
        return;
    TProgramBox box(QMessageBox::Information, failure, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("HelpNotOpened"));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse); // the path can be copied
    box.exec();
}

void TMainForm::N10Click()
{
    if (VersionForm)
        VersionForm->exec();
}

} // namespace tessellor
