#include "output/resultWindow.h"

#include "ui_resultWindow.h"

namespace tessellor {

TresultForm *resultForm = nullptr;

TresultForm::TresultForm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TresultForm>())
{
    ui->setupUi(this);
}

TresultForm::~TresultForm() = default;

} // namespace tessellor
