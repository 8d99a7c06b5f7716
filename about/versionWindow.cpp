/*
 * The about dialog. The constructor builds the designer layout, fixes the size, sets fonts and the
 * icon, colours two labels as links and filters their mouse releases. It then calls FormCreate,
 * which reads the executable's version texts once. eventFilter turns a left release on either link
 * label into its click handler, and showEvent centres a dialog that has no parent. The global
 * VersionForm points at the instance, and the destructor clears it.
 */
#include "about/versionWindow.h"

#include "about/fileVersionInfo.h"
#include "about/iconResources.h"
#include "about/supportLinks.h"
#include "settings/uiFont.h"

#include "ui_versionWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace tessellor {

// Cleared by the dialog's destructor only while it still points at that dialog.
TVersionForm *VersionForm = nullptr;

QString BuildStatusLine(const char *date, const char *time)
{
    QString line = QStringLiteral("BuildStatus %1 %2")
                       .arg(QString::fromLatin1(date), QString::fromLatin1(time));
    // "BuildStatus " takes 12 characters, so with "Mar 15 2015" position 15 is the blank after the
    // month and 18 the one after the day; a line too short is left as it is.
    for (const qsizetype position : {15, 18}) {
        if (position < line.size())
            line[position] = QLatin1Char('/');
    }
    return line;
}

TVersionForm::TVersionForm(const QString &exePath, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TVersionForm>())
    , exePath(exePath)
{
    ui->setupUi(this);
    // Close box only: no resizing, no context help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Fixes the size the designer layout gave, so the dialog cannot be resized.
    setFixedSize(size());

    // The main window's font; the title line larger.
    setFont(ChooseUiFont());
    QFont title = ui->Label1->font();
    title.setPixelSize(21);
    ui->Label1->setFont(title);

    // The same picture as the application icon, at 64 x 64.
    LoadIconResources();
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/icons/tessellor-64.png")));

    for (QLabel *link : {ui->Label7, ui->Label8}) {
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        link->setPalette(palette);
        // Lets eventFilter see the clicks on these labels.
        link->installEventFilter(this);
    }
    connect(ui->Button1, &QPushButton::clicked, this, &TVersionForm::Button1Click);

    FormCreate();
}

TVersionForm::~TVersionForm()
{
    if (VersionForm == this)
        VersionForm = nullptr;
}

void TVersionForm::FormCreate()
{
    const FILEVERSION_INFO info = ReadFileVersionInfo(exePath);
    ui->Label3->setText(QStringLiteral("Version %1").arg(info.ProductVersion));
    ui->Label4->setText(QStringLiteral("File Version %1").arg(info.FileVersion));
    ui->Label5->setText(BuildStatusLine(__DATE__, __TIME__));
    ui->Label6->setText(info.LegalCopyright + QLatin1Char('\n') +
                        QStringLiteral("All Rights Reserved."));
    ui->Label7->setText(MakerWebAddress());
    for (QLabel *label : {ui->Label3, ui->Label4, ui->Label5, ui->Label7, ui->Label8})
        label->adjustSize();
}

void TVersionForm::Label7Click()
{
    // Whether a browser opened is not examined.
    const QUrl url(MakerWebAddress(), QUrl::StrictMode);
    // An empty or malformed address from the build settings opens nothing.
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url);
}

void TVersionForm::Label8Click()
{
    // Whether a mail program opened is not examined.
    QDesktopServices::openUrl(SupportMailUrl(SupportMailAddress(), QDate::currentDate()));
}

void TVersionForm::Button1Click()
{
    accept();
}

bool TVersionForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui->Label7) {
            Label7Click();
            // The release is consumed so the label does not handle it again.
            return true;
        }
        if (watched == ui->Label8) {
            Label8Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TVersionForm::showEvent(QShowEvent *event)
{
    // Centred over the window it belongs to; without a parent, over the active one.
    if (!parentWidget()) {
        // Skipped when the active window is this dialog itself.
        if (const QWidget *over = QApplication::activeWindow(); over && over != this) {
            QRect frame = frameGeometry();
            frame.moveCenter(over->frameGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

} // namespace tessellor
