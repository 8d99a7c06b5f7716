#include "about/versionWindow.h"

#include "ui_versionWindow.h"

namespace tessellor {

TVersionForm *VersionForm = nullptr;

TVersionForm::TVersionForm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TVersionForm>())
{
    ui->setupUi(this);
}

TVersionForm::~TVersionForm() = default;

} // namespace tessellor
