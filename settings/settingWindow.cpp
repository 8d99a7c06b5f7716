#include "settings/settingWindow.h"

#include "ui_settingWindow.h"

namespace tessellor {

TSettingForm *SettingForm = nullptr;

TSettingForm::TSettingForm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TSettingForm>())
{
    ui->setupUi(this);
}

TSettingForm::~TSettingForm() = default;

} // namespace tessellor

#include "app/mainWindow.h"

namespace tessellor {

void TMainForm::N11Click() {} // placeholder until the settings dialog lands

} // namespace tessellor
