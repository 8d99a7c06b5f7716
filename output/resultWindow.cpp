#include "output/resultWindow.h"

#include "output/outputReport.h"

#include "ui_resultWindow.h"

#include <QShowEvent>

namespace tessellor {

TresultForm *resultForm = nullptr;

TresultForm::TresultForm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TresultForm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    // File names carry no blanks; long ones must still wrap, as there is no horizontal scroll bar.
    // The dialog keeps its size, so wrapped lines can push the last ones below the memo: they
    // are reached with the vertical scroll bar, shown when needed (the form sets it).
    ui->Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(ui->OK, &QPushButton::clicked, this, &TresultForm::OKClick);
}

TresultForm::~TresultForm()
{
    if (resultForm == this)
        resultForm = nullptr;
}

void TresultForm::OKClick()
{
    accept();
}

void TresultForm::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // A block ends with a line that is a lone line feed; it shows as one blank line, so a
        // line's own final line feed is not doubled by the line break that follows it.
        QStringList lines;
        lines.reserve(OutputReport.size());
        for (const QString &line : OutputReport)
            lines.append(line.endsWith(u'\n') ? line.chopped(1) : line);
        ui->Memo1->setPlainText(lines.join(u'\n'));
        ui->Memo1->setFocus();
    }
    QDialog::showEvent(event);
}

} // namespace tessellor
