#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TresultForm;
}

namespace tessellor {

class TresultForm : public QDialog
{
    Q_OBJECT

public:
    explicit TresultForm(QWidget *parent = nullptr);
    ~TresultForm() override;

private:
    std::unique_ptr<Ui::TresultForm> ui;
};

extern TresultForm *resultForm;

} // namespace tessellor
