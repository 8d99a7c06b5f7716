#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TresultForm;
}

namespace tessellor {

// The output report: shows the lines of OutputReport each time it opens.
class TresultForm : public QDialog
{
    Q_OBJECT

public:
    explicit TresultForm(QWidget *parent = nullptr);
    ~TresultForm() override;

    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TresultForm> ui;
};

extern TresultForm *resultForm;

} // namespace tessellor
