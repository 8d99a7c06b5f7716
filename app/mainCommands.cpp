#include "app/mainWindow.h"

#include "about/helpCommands.h"
#include "about/versionWindow.h"
#include "app/errorBox.h"
#include "output/saveCommands.h"
#include "settings/settingWindow.h"

// The main window's commands that belong to another subsystem: each hands over to it.

namespace tessellor {

void TMainForm::N3Click()
{
    if (RunSaveCommand(this, SaveDialog1, TSaveCommand::ChipSheet))
        SheetUnsaved = false;
}

void TMainForm::N4Click()
{
    if (RunSaveCommand(this, SaveDialog1, TSaveCommand::MapArray))
        MapArrayUnsaved = false;
}

void TMainForm::ToolButton4Click()
{
    if (RunSaveCommand(this, SaveDialog1, TSaveCommand::AllData))
        SheetUnsaved = MapArrayUnsaved = false;
}

// The Tiled files hold both the chips and their placement.
void TMainForm::N12Click()
{
    if (RunSaveCommand(this, SaveDialog1, TSaveCommand::TiledMap))
        SheetUnsaved = MapArrayUnsaved = false;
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
