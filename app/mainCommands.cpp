#include "app/mainWindow.h"

#include "about/helpCommands.h"
#include "about/versionWindow.h"
#include "output/saveCommands.h"
#include "settings/settingWindow.h"

// The main window's commands that belong to another subsystem: each hands over to it.

namespace tessellor {

void TMainForm::N3Click()
{
    RunSaveCommand(this, SaveDialog1, TSaveCommand::ChipSheet);
}

void TMainForm::N4Click()
{
    RunSaveCommand(this, SaveDialog1, TSaveCommand::MapArray);
}

void TMainForm::ToolButton4Click()
{
    RunSaveCommand(this, SaveDialog1, TSaveCommand::AllData);
}

void TMainForm::N12Click()
{
    RunSaveCommand(this, SaveDialog1, TSaveCommand::TiledMap);
}

void TMainForm::N11Click()
{
    if (!SettingForm)
        SettingForm = new TSettingForm(this);
    SettingForm->exec();
}

void TMainForm::N9Click()
{
    OpenHelpFile(ExeDir);
}

void TMainForm::N10Click()
{
    if (VersionForm)
        VersionForm->exec();
}

} // namespace tessellor
