#include "app/mainWindow.h"

#include "ui_mainWindow.h"

#include <QCoreApplication>
#include <QImage>

namespace tessellor {

// Placeholder window until the main window lands.
QString ExePath;
QString ExeDir;
TRect SourcePreviewRect;
TMainForm *MainForm = nullptr;

void SetStatusText(TMainForm *, int, const char *, ...) {}
QStringList NameFiltersFromFilterText(const QString &) { return {}; }

struct TMainForm::Private
{
};

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TMainForm>())
    , d(std::make_unique<Private>())
{
    ui->setupUi(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::SetIdleState(bool) {}
void TMainForm::FormCreate() {}
void TMainForm::N1Click() {}
void TMainForm::FormResize() {}
void TMainForm::N8Click() {}
void TMainForm::N6Click() {}
bool TMainForm::FormCloseQuery() { return true; }
void TMainForm::LoadDroppedFiles(const QStringList &) {}
const QImage &TMainForm::MapPicture() { return SourceImage; }
void TMainForm::SetStatusText(int, const char *, std::span<const int32_t>) {}
void TMainForm::SetProgressMaximum(int32_t) {}
void TMainForm::SetProgressPosition(int32_t) {}
void TMainForm::RedrawPreviews() {}
int32_t TMainForm::PreviewBottom() { return 0; }
int32_t TMainForm::PreviewClientWidth() { return 0; }
void TMainForm::SetPenColour(QRgb) {}
void TMainForm::DrawLine(int32_t, int32_t, int32_t, int32_t) {}
void TMainForm::ProcessEvents() { QCoreApplication::processEvents(); }
bool TMainForm::AskYesNo(const QString &, const QString &) { return true; }
void TMainForm::ShowError(const QString &) {}
void TMainForm::closeEvent(QCloseEvent *event) { QMainWindow::closeEvent(event); }
void TMainForm::resizeEvent(QResizeEvent *event) { QMainWindow::resizeEvent(event); }
void TMainForm::dragEnterEvent(QDragEnterEvent *event) { QMainWindow::dragEnterEvent(event); }
void TMainForm::dropEvent(QDropEvent *event) { QMainWindow::dropEvent(event); }

} // namespace tessellor
