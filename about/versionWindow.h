#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TVersionForm;
}

namespace tessellor {

class TVersionForm : public QDialog
{
    Q_OBJECT

public:
    explicit TVersionForm(QWidget *parent = nullptr);
    ~TVersionForm() override;

private:
    std::unique_ptr<Ui::TVersionForm> ui;
};

extern TVersionForm *VersionForm;

} // namespace tessellor
