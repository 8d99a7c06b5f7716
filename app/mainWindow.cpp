#include "app/mainWindow.h"

#include "app/mainControls.h"
#include "app/picturePreviewPanel.h"
#include "conversion/chipSheetFile.h"
#include "conversion/mapPicture.h"
#include "output/dialogFilters.h"
#include "settings/appSettings.h"
#include "settings/uiFont.h"
#include "ui_mainWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <optional>
#include <vector>

// The icons are compiled into the static window library, whose resource initialiser the linker
// would otherwise drop.
static void InitIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace tessellor {

QString ExePath;
QString ExeDir;
TRect SourcePreviewRect;
TMainForm *MainForm = nullptr;

namespace {

constexpr int MaxStatusChars = 259;
constexpr int PanelCount = 3;
constexpr int PanelWidths[PanelCount] = {100, 200, 150};
constexpr int StatusBarHeight = 19;
constexpr int ToolBarHeight = 29;
constexpr int ClientWidth = 833; // below the menu bar
constexpr int ClientHeight = 588;
constexpr int LeftPaneWidth = 481;
constexpr qint64 PumpInterval = 1000000; // nanoseconds
// Cells between two looks at the clock: even slow cells (big chips, a full sheet) come well under
// a millisecond in eight.
constexpr int ClockStride = 8;

const char *const OpenPictureFilter = "画像ファイル|*.bmp;*jpg;*.jpeg;*.png|全てのファイル|*.*";
const char *const StartCaption = "データ変換開始";
const char *const StopCaption = "データ変換中止";
const char *const LoadingText = "読込中";

enum Glyph { OpenGlyph, GearGlyph, GlobeGlyph, StopGlyph, SaveGlyph, GlyphCount };

// The name field's completion list can outlive its file dialog when a typed name is accepted with
// Return; left open it would swallow the next key or click given to the main window.
void CloseCompletionsWhenDone(QFileDialog *dialog)
{
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter *completer : dialog->findChildren<QCompleter *>()) {
            if (completer->popup())
                completer->popup()->hide();
        }
    });
}

// A big map takes seconds to decode on this thread: meanwhile the wait cursor and "読込中" in
// panel 0 say the window is busy, not frozen. Both are put back however the load ends.
class LoadingIndicator
{
public:
    explicit LoadingIndicator(QLabel *panel)
        : panel(panel)
        , saved(panel->text())
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        panel->setText(QString::fromUtf8(LoadingText));
        panel->repaint(); // no event is handled until the decode ends
    }
    ~LoadingIndicator()
    {
        panel->setText(saved);
        QApplication::restoreOverrideCursor();
    }
    LoadingIndicator(const LoadingIndicator &) = delete;
    LoadingIndicator &operator=(const LoadingIndicator &) = delete;

private:
    QLabel *panel;
    QString saved;
};

void ShowStandardError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QCoreApplication::applicationName(), text);
}

} // namespace

struct TMainForm::Private
{
    std::array<QIcon, GlyphCount> ImageList1;
    std::array<QLabel *, PanelCount> Panels{};

    // What the run has set since the last frame. The run changes these after every cell; the
    // screen follows at the display's frame rate (FlushDisplay), and always at the end of a run.
    struct PendingText
    {
        const char *Format = nullptr; // the run passes string literals
        int32_t Values[2] = {0, 0};
        bool Dirty = false;
    };
    std::array<PendingText, PanelCount> Texts;
    int32_t ProgressMaximum = 0;
    int32_t ProgressPosition = 0;
    bool ProgressDirty = false;
    bool PreviewsDirty = false;
    QRgb PenColour = qRgb(0, 0, 0);
    bool LineShown = false;
    QRgb LineColour = qRgb(255, 0, 0);
    QLine Line;

    QElapsedTimer LastFrame;
    qint64 FrameInterval = 1000000000 / 60; // nanoseconds
    bool RunOnStack = false;
    DrawnPreview DrawnMap;
    DrawnPreview DrawnSheet;
    QSize FitClient; // the sizes FitRect was worked out for
    QSize FitPicture;
    TRect FitRect;
    std::optional<QLine> LinePainted; // on the left preview's bitmap as last drawn

    // The run asks for the event pump after every cell, and a pump costs microseconds, many times
    // a cell's conversion; so the window pumps at most about once a millisecond, still far
    // quicker than a stop, a drop or a menu can tell. Invalid: the next request pumps. Even the
    // clock costs a fair share of a cell, so it is read only every ClockStride requests.
    QElapsedTimer LastPump;
    int CellsUntilClock = 0;
    // When the current run started: a stop from the tool button this soon after is the second
    // half of a double click.
    QElapsedTimer RunStart;
};

void SetStatusText(TMainForm *window, int panel, const char *format, ...)
{
    if (!window || panel < 0 || panel >= PanelCount)
        return;
    va_list values;
    va_start(values, format);
    QString text = QString::vasprintf(format, values);
    va_end(values);
    if (text.size() > MaxStatusChars) {
        text.truncate(MaxStatusChars);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    window->d->Panels[size_t(panel)]->setText(text);
}

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TMainForm>())
    , d(std::make_unique<Private>())
{
    InitIconResources();
    MainForm = this;
    ui->setupUi(this);
    setFont(ChooseUiFont());

    d->ImageList1 = {
        QIcon(QStringLiteral(":/icons/open.png")), QIcon(QStringLiteral(":/icons/gear.png")),
        QIcon(QStringLiteral(":/icons/globe.png")), QIcon(QStringLiteral(":/icons/gear-stop.png")),
        QIcon(QStringLiteral(":/icons/save.png"))};
    ui->ToolButton1->setIcon(d->ImageList1[OpenGlyph]);
    ui->ToolButton4->setIcon(d->ImageList1[SaveGlyph]);
    ui->ToolButton2->setIcon(d->ImageList1[GearGlyph]);
    ui->ToolButton3->setIcon(d->ImageList1[GlobeGlyph]);
    QIcon programIcon;
    for (int size : {16, 32, 48, 64, 128, 256})
        programIcon.addFile(QStringLiteral(":/icons/tessellor-%1.png").arg(size),
                            QSize(size, size));
    setWindowIcon(programIcon);

    ui->ToolBar1->setFixedHeight(ToolBarHeight);
    ui->ToolBar1->setStyleSheet(QStringLiteral("QToolBar::separator { width: 8px; }"));

    // The panels of the status bar: fixed widths from the left, like the progress bar over panel 1.
    ui->StatusBar1->setFixedHeight(StatusBarHeight);
    int left = 0;
    for (int i = 0; i < PanelCount; ++i) {
        auto *panel = new QLabel(ui->StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        panel->setGeometry(left, 2, PanelWidths[i], StatusBarHeight - 2);
        d->Panels[size_t(i)] = panel;
        left += PanelWidths[i];
    }

    // Panes may shrink to nothing when the window does; only dragging the splitter is limited.
    ui->GroupBox1->setMinimumSize(1, 1);
    ui->GroupBox2->setMinimumSize(1, 1);
    ui->Splitter1->setStretchFactor(0, 0);
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->FirstWidth = LeftPaneWidth;
    ui->Splitter1->setSizes(
        {LeftPaneWidth, ClientWidth - LeftPaneWidth - ui->Splitter1->handleWidth()});
    ui->Image1->OnSizeChanged = [this] { FormResize(); };
    ui->Image2->OnSizeChanged = [this] { FormResize(); };

    OpenPictureDialog1 = new QFileDialog(this);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenPictureDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1->setOptions(QFileDialog::DontUseNativeDialog |
                                   QFileDialog::HideNameFilterDetails);
    OpenPictureDialog1->setNameFilters(
        NameFiltersFromFilterText(QString::fromUtf8(OpenPictureFilter)));
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    auto *preview = new PicturePreviewPanel(OpenPictureDialog1);
    preview->setObjectName(QStringLiteral("OpenPictureDialog1Preview"));
    preview->AttachTo(OpenPictureDialog1);
    CloseCompletionsWhenDone(OpenPictureDialog1);
    CloseCompletionsWhenDone(SaveDialog1);

    connect(ui->N1, &QAction::triggered, this, &TMainForm::N1Click);
    connect(ui->ToolButton1, &QAction::triggered, this, &TMainForm::N1Click);
    connect(ui->N3, &QAction::triggered, this, &TMainForm::N3Click);
    connect(ui->N4, &QAction::triggered, this, &TMainForm::N4Click);
    connect(ui->N12, &QAction::triggered, this, &TMainForm::N12Click);
    connect(ui->N6, &QAction::triggered, this, &TMainForm::N6Click);
    connect(ui->N8, &QAction::triggered, this, &TMainForm::N8Click);
    connect(ui->N13, &QAction::triggered, this, &TMainForm::N13Click);
    connect(ui->N14, &QAction::triggered, this, &TMainForm::N14Click);
    connect(ui->ToolButton2, &QAction::triggered, this, &TMainForm::ToolButton2Click);
    connect(ui->N11, &QAction::triggered, this, &TMainForm::N11Click);
    connect(ui->ToolButton3, &QAction::triggered, this, &TMainForm::N11Click);
    connect(ui->N9, &QAction::triggered, this, &TMainForm::N9Click);
    connect(ui->N10, &QAction::triggered, this, &TMainForm::N10Click);
    connect(ui->ToolButton4, &QAction::triggered, this, &TMainForm::ToolButton4Click);
    connect(ui->Splitter1, &QSplitter::splitterMoved, this, &TMainForm::FormResize);

    resize(ClientWidth, ClientHeight + ui->MainMenu1->sizeHint().height());
    FormCreate();
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate()
{
    // InitGlobals
    ExePath = QCoreApplication::applicationFilePath();
    ExeDir = ExePath.left(ExePath.lastIndexOf(QLatin1Char('/')) + 1);
    SourceImage = QImage();
    ChipSheet = QImage();
    ConversionRunning = false;

    SetDefaultSettings();
    ResetChipSheet();

    ui->ProgressBar1->setParent(ui->StatusBar1);
    ui->ProgressBar1->setGeometry(PanelWidths[0], 2, PanelWidths[1], StatusBarHeight - 2);
    ui->ProgressBar1->show();
    ui->ProgressBar1->raise();
    // Commands that need results (convert keeping the sheet) start disabled.
    SetIdleState(true);
}

void TMainForm::SetIdleState(bool idle)
{
    ui->F1->setEnabled(idle);
    // The items too, so that their shortcuts die with the menu.
    for (QAction *item : {ui->N1, ui->N14, ui->N3, ui->N4, ui->N12, ui->N6})
        item->setEnabled(idle);
    // Keeping a sheet needs one: from a conversion or a load.
    ui->N13->setEnabled(idle && ChipCount > 0);
    ui->E1->setEnabled(idle);
    ui->N11->setEnabled(idle);
    ui->N8->setText(QString::fromUtf8(idle ? StartCaption : StopCaption));
    ui->ToolButton1->setEnabled(idle);
    ui->ToolButton3->setEnabled(idle);
    ui->ToolButton4->setEnabled(idle);
    ui->ToolButton2->setIcon(d->ImageList1[idle ? GearGlyph : StopGlyph]);
    ui->ToolButton2->setText(ui->N8->text());
    ui->ToolButton2->setToolTip(ui->N8->text());
}

bool TMainForm::LoadPicture(const QString &fileName)
{
    QString error;
    LoadResult result;
    {
        const LoadingIndicator loading(d->Panels[0]);
        result = LoadMapPicture(SourceImage, fileName, &error);
    }
    switch (result) {
    case LoadResult::Failed:
        ShowStandardError(this, error);
        return false;
    case LoadResult::Loaded:
        SourceFileName = fileName;
        break;
    case LoadResult::NotAPicture:
        break;
    }
    return true;
}

void TMainForm::N1Click()
{
    if (OpenPictureDialog1->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = OpenPictureDialog1->selectedFiles();
    if (chosen.isEmpty() || !LoadPicture(chosen.first()))
        return;
    FormResize();
}

void TMainForm::LoadDroppedFiles(const QStringList &fileNames)
{
    for (const QString &fileName : fileNames) {
        if (!LoadPicture(fileName))
            return;
    }
    FormResize();
}

void TMainForm::FormResize()
{
    const bool mapKept = DrawPreview(*ui->Image1, SourceImage, SourcePreviewRect, d->DrawnMap);
    TRect sheetRect;
    const bool sheetKept = DrawPreview(*ui->Image2, ChipSheet, sheetRect, d->DrawnSheet);
    // A running conversion's progress line belongs to the left preview until the next redraw.
    std::optional<QLine> line;
    if (d->LineShown && !ui->Image1->Picture.isNull()) {
        QPainter painter(&ui->Image1->Picture);
        painter.setPen(QColor::fromRgb(d->LineColour));
        painter.drawLine(d->Line);
        line = d->Line;
    }
    d->PreviewsDirty = false;
    // Most frames of a run move only the line, or nothing: only that much goes to the screen.
    if (mapKept) {
        for (const std::optional<QLine> &drawn : {d->LinePainted, line}) {
            if (drawn)
                ui->Image1->update(
                    QRect(drawn->p1(), drawn->p2()).normalized().adjusted(-1, -1, 1, 1));
        }
    } else {
        ui->Image1->update();
    }
    d->LinePainted = line;
    if (!sheetKept)
        ui->Image2->update();
}

void TMainForm::N8Click()
{
    if (ConversionRunning) {
        ConversionRunning = false;
        SetIdleState(true);
        return;
    }
    // A start given while a stopped run is still returning (the same batch of events) is dropped:
    // a run inside the other's event pump would have its end overwritten by the outer one.
    if (d->RunOnStack)
        return;
    StartConversion(false);
}

void TMainForm::N13Click()
{
    if (ConversionRunning || d->RunOnStack)
        return;
    StartConversion(true);
}

void TMainForm::N14Click()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QCoreApplication::translate("TMainForm", "Load a chip sheet"), QString(),
        QCoreApplication::translate("TMainForm", "Chip sheets (*.png *.bmp)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    QImage sheet;
    QString error;
    if (ReadChipSheetPicture(path, &sheet, &error) != SheetLoadResult::Loaded) {
        ShowStandardError(this, error);
        return;
    }
    // The count found is offered; a sheet whose last real chip is all silver needs more.
    bool ok = false;
    const int count = QInputDialog::getInt(
        this, QCoreApplication::translate("TMainForm", "Chip count"),
        QCoreApplication::translate(
            "TMainForm",
            "Chips on the sheet (the slots up to the last one that is not all silver):"),
        CountSheetChips(sheet), 0, AppSettings.ChipsAcross * AppSettings.ChipsDown, 1, &ok);
    if (!ok)
        return;
    InstallChipSheet(sheet, count);
    MapArray.clear();
    SetIdleState(true);
    FormResize();
}

void TMainForm::StartConversion(bool keepSheet)
{
    SetIdleState(false);
    d->RunOnStack = true;
    d->LastFrame.invalidate();
    d->LastPump.invalidate();
    d->CellsUntilClock = 0;
    d->RunStart.start();
    if (const QScreen *display = screen(); display && display->refreshRate() >= 1)
        d->FrameInterval = qint64(1e9 / std::clamp(display->refreshRate(), 24.0, 240.0));
    // Restores the idle state also when the run throws (out of memory), so the window can close.
    struct RunEnd
    {
        TMainForm *form;
        ~RunEnd()
        {
            form->d->RunOnStack = false;
            form->SetIdleState(true);
            form->FlushDisplay();
        }
    } runEnd{this};
    RunFlaggedConversion(*this, keepSheet);
}

void TMainForm::ToolButton2Click()
{
    // A double click on the button would start a run and stop it at once, leaving a partial
    // result in place of a whole one; the menu item and its key have no such accident.
    if (ConversionRunning && d->RunStart.isValid() &&
        d->RunStart.elapsed() < QApplication::doubleClickInterval())
        return;
    N8Click();
}

void TMainForm::N6Click()
{
    close();
}

bool TMainForm::FormCloseQuery()
{
    return !ConversionRunning;
}

void TMainForm::FlushDisplay()
{
    for (int panel = 0; panel < PanelCount; ++panel) {
        Private::PendingText &text = d->Texts[size_t(panel)];
        if (text.Dirty && text.Format) {
            tessellor::SetStatusText(this, panel, text.Format, text.Values[0], text.Values[1]);
            text.Dirty = false;
        }
    }
    if (d->ProgressDirty) {
        // A range of 0..0 would make Qt's bar a busy indicator; an empty grid shows an empty bar.
        ui->ProgressBar1->setRange(0, std::max(d->ProgressMaximum, 1));
        ui->ProgressBar1->setValue(d->ProgressPosition);
        d->ProgressDirty = false;
    }
    if (d->PreviewsDirty)
        FormResize();
    d->LastFrame.start();
}

const QImage &TMainForm::MapPicture()
{
    return SourceImage;
}

void TMainForm::SetStatusText(int panel, const char *format, std::span<const int32_t> values)
{
    if (panel < 0 || panel >= PanelCount)
        return;
    Private::PendingText &text = d->Texts[size_t(panel)];
    text.Format = format;
    text.Values[0] = values.size() > 0 ? values[0] : 0;
    text.Values[1] = values.size() > 1 ? values[1] : 0;
    text.Dirty = true;
}

void TMainForm::SetProgressMaximum(int32_t maximum)
{
    d->ProgressMaximum = maximum;
    d->ProgressDirty = true;
}

void TMainForm::SetProgressPosition(int32_t position)
{
    d->ProgressPosition = position;
    d->ProgressDirty = true;
}

void TMainForm::RedrawPreviews()
{
    // Only the rectangle now; the pictures are scaled when the next frame is painted. The run
    // asks after every cell, so the rectangle is worked out again only when a size has changed.
    const QSize client = ui->Image1->size();
    const QSize picture = SourceImage.size();
    if (picture.height() > 0 && client.height() > 0) {
        if (client != d->FitClient || picture != d->FitPicture) {
            d->FitRect =
                FitPictureRect(client.width(), client.height(), picture.width(), picture.height());
            d->FitClient = client;
            d->FitPicture = picture;
        }
        SourcePreviewRect = d->FitRect;
    }
    d->LineShown = false;
    d->PreviewsDirty = true;
}

int32_t TMainForm::PreviewBottom()
{
    return SourcePreviewRect.Bottom;
}

int32_t TMainForm::PreviewClientWidth()
{
    return ui->Image1->width();
}

void TMainForm::SetPenColour(QRgb colour)
{
    d->PenColour = colour;
}

void TMainForm::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    d->Line = QLine(x0, y0, x1, y1);
    d->LineColour = d->PenColour;
    d->LineShown = true;
    d->PreviewsDirty = true;
}

void TMainForm::ProcessEvents()
{
    if (--d->CellsUntilClock > 0)
        return;
    d->CellsUntilClock = ClockStride;
    if (d->LastPump.isValid() && d->LastPump.nsecsElapsed() < PumpInterval)
        return;
    if (!d->LastFrame.isValid() || d->LastFrame.nsecsElapsed() >= d->FrameInterval)
        FlushDisplay();
    QCoreApplication::processEvents();
    d->LastPump.start();
}

bool TMainForm::AskYesNo(const QString &title, const QString &text)
{
    FlushDisplay(); // the question is about what the window shows
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void TMainForm::ShowError(const QString &text)
{
    ShowStandardError(this, text);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    QStringList fileNames;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            fileNames << url.toLocalFile();
    }
    if (fileNames.isEmpty())
        return;
    event->acceptProposedAction();
    // Loaded after the drop is finished, so that an error box does not hold the file manager.
    QMetaObject::invokeMethod(
        this, [this, fileNames] { LoadDroppedFiles(fileNames); }, Qt::QueuedConnection);
}

} // namespace tessellor
