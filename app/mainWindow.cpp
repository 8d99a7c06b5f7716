#include "app/mainWindow.h"

#include "about/iconResources.h"
#include "app/chipSheetLoad.h"
#include "app/errorBox.h"
#include "app/mainControls.h"
#include "app/picturePreviewPanel.h"
#include "app/previewNavigator.h"
#include "app/runNotes.h"
#include "app/saveCommands.h"
#include "app/statusBarLayout.h"
#include "app/unsavedWork.h"
#include "output/dialogFilters.h"
#include "output/outputForms.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"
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

#include <sys/stat.h>

namespace tessellor {

QString ExePath;
QString ExeDir;
TMainForm *MainForm = nullptr;

namespace {

constexpr int MaxStatusChars = 259;
constexpr int PanelCount = TStatusBarLayout::PanelCount;
constexpr int ToolBarHeight = 29;
constexpr int ClientWidth = 833; // below the menu bar
constexpr int ClientHeight = 588;
constexpr int LeftPaneWidth = 481;
constexpr int MaxSheetNameWidth = 200; // of the kept sheet's name in the status bar

const char *const StartCaption = "データ変換開始";
const char *const StopCaption = "データ変換中止";

enum Glyph { OpenGlyph, GearGlyph, GlobeGlyph, StopGlyph, SaveGlyph, KeepGlyph, GlyphCount };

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

// Qt's dialog looks for the chosen file under its decoded name, which a file whose name has bytes
// that are not UTF-8 does not have: such a file is accepted when it is there under its own bytes.
class TOpenPictureDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        PreferTypedName(this);
        const QStringList chosen = selectedFiles();
        struct stat status;
        if (chosen.size() == 1 && FileNameOnDisk(chosen.first()) != chosen.first() &&
            ::stat(FileNameBytes(FileNameOnDisk(chosen.first())).constData(), &status) == 0 &&
            !S_ISDIR(status.st_mode)) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

// A dropped file's name with its own bytes: toLocalFile reads the URL's bytes as UTF-8 and loses
// the others.
QString DroppedFileName(const QUrl &url)
{
    if (!url.host().isEmpty())
        return url.toLocalFile();
    return FileNameFromBytes(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace

struct TMainForm::Private
{
    Private(TRunScreen &screen, TLoadScreen &loadScreen, QObject *window)
        : Host(screen)
        , Loads(new PictureLoadController(loadScreen, window))
    {}

    std::array<QIcon, GlyphCount> ImageList1;
    std::array<QLabel *, PanelCount> Panels{};

    // What the run sets reaches the screen through the host, at the display's frame rate.
    TWindowHost Host;
    bool RunOnStack = false;
    DrawnPreview DrawnMap;
    DrawnPreview DrawnSheet;
    std::optional<QLine> LinePainted; // on the left preview's bitmap as last drawn

    // When the current run started: a stop from the tool button this soon after is the second
    // half of a double click.
    QElapsedTimer RunStart;

    PictureLoadController *Loads; // a child of the window
    // Esc stops what is under way: a load, else a pin. One action for both, as Qt gives two
    // actions on one key to neither.
    QAction *EscapeAction = nullptr;
    QLabel *SheetPanel = nullptr;
    PreviewNavigator *Navigator = nullptr; // zoom, pan and what a cell or chip is

    TRunNotes RunNotes;
    bool CloseAfterRun = false;  // the user chose to stop the run and quit
    bool CloseConfirmed = false; // no more questions: the window closes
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
    , d(std::make_unique<Private>(*this, static_cast<TLoadScreen &>(*this), this))
{
    LoadIconResources();
    MainForm = this;
    ui->setupUi(this);
    setFont(ChooseUiFont());

    d->ImageList1 = {
        QIcon(QStringLiteral(":/icons/open.png")),  QIcon(QStringLiteral(":/icons/gear.png")),
        QIcon(QStringLiteral(":/icons/globe.png")), QIcon(QStringLiteral(":/icons/gear-stop.png")),
        QIcon(QStringLiteral(":/icons/save.png")),  QIcon(QStringLiteral(":/icons/gear-keep.png"))};
    ui->ToolButton1->setIcon(d->ImageList1[OpenGlyph]);
    ui->ToolButton4->setIcon(d->ImageList1[SaveGlyph]);
    ui->ToolButton2->setIcon(d->ImageList1[GearGlyph]);
    ui->ToolButton3->setIcon(d->ImageList1[GlobeGlyph]);
    ui->ToolButton7->setIcon(d->ImageList1[KeepGlyph]);
    QIcon programIcon;
    for (int size : {16, 32, 48, 64, 128, 256})
        programIcon.addFile(QStringLiteral(":/icons/tessellor-%1.png").arg(size),
                            QSize(size, size));
    setWindowIcon(programIcon);

    ui->ToolBar1->setFixedHeight(ToolBarHeight);
    ui->ToolBar1->setStyleSheet(QStringLiteral("QToolBar::separator { width: 8px; }"));

    // The panels of the status bar: fixed widths from the left, like the progress bar over panel 1.
    ui->StatusBar1->setFixedHeight(TStatusBarLayout::Height);
    for (int i = 0; i < PanelCount; ++i) {
        auto *panel = new QLabel(ui->StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        panel->setGeometry(TStatusBarLayout::Panel(i));
        d->Panels[size_t(i)] = panel;
    }
    // Beyond the three panels: the chip sheet that a start would keep or throw away.
    d->SheetPanel = new QLabel(ui->StatusBar1);
    d->SheetPanel->setObjectName(QStringLiteral("StatusBar1SheetPanel"));
    d->SheetPanel->setIndent(4);
    d->SheetPanel->setGeometry(TStatusBarLayout::SheetPanel(TStatusBarLayout::SheetPanelWidth));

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
    d->Navigator = new PreviewNavigator(ui->Image1, ui->Image2, ui->StatusBar1, this);
    // During a run the new view waits for the next frame, however many wheel steps come first.
    d->Navigator->OnViewChanged = [this] {
        if (d->RunOnStack)
            d->Host.PreviewsChanged();
        else
            FormResize();
    };
    d->Navigator->OnPinChanged = [this] { UpdateEscape(); };

    OpenPictureDialog1 = new TOpenPictureDialog(this);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenPictureDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1->setOptions(QFileDialog::DontUseNativeDialog |
                                   QFileDialog::HideNameFilterDetails);
    OpenPictureDialog1->setNameFilters(
        NameFiltersFromFilterText(QString::fromUtf8(PictureFilterText)));
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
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
    connect(ui->ToolButton7, &QAction::triggered, this, &TMainForm::N13Click);
    connect(ui->N11, &QAction::triggered, this, &TMainForm::N11Click);
    connect(ui->ToolButton3, &QAction::triggered, this, &TMainForm::N11Click);
    connect(ui->N9, &QAction::triggered, this, &TMainForm::N9Click);
    connect(ui->N10, &QAction::triggered, this, &TMainForm::N10Click);
    connect(ui->ToolButton4, &QAction::triggered, this, &TMainForm::ToolButton4Click);
    connect(ui->Splitter1, &QSplitter::splitterMoved, this, &TMainForm::FormResize);

    d->EscapeAction = new QAction(this);
    d->EscapeAction->setObjectName(QStringLiteral("Escape"));
    d->EscapeAction->setShortcut(QKeySequence(Qt::Key_Escape));
    d->EscapeAction->setEnabled(false);
    addAction(d->EscapeAction);
    connect(d->EscapeAction, &QAction::triggered, this, [this] {
        if (LoadInProgress())
            CancelLoad();
        else
            d->Navigator->Unpin();
    });

    resize(ClientWidth, ClientHeight + ui->MainMenu1->sizeHint().height());
    FitToScreen(this);
    FormCreate();
}

TMainForm::~TMainForm()
{
    // Before the previews it watches go.
    delete d->Navigator;
    d->Navigator = nullptr;
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate()
{
    // InitGlobals
    ExePath = QCoreApplication::applicationFilePath();
    ExeDir = ExePath.left(ExePath.lastIndexOf(QLatin1Char('/')) + 1);
    SourceImage = QImage();
    SourceIndices = QImage();
    ChipSheet = QImage();
    ConversionRunning = false;

    SetDefaultSettings();
    ResetChipSheet();
    ResetUnsavedWork();

    ui->ProgressBar1->setParent(ui->StatusBar1);
    ui->ProgressBar1->setGeometry(TStatusBarLayout::ProgressBar());
    ui->ProgressBar1->show();
    ui->ProgressBar1->raise();
    // Commands that need results (convert keeping the sheet) start disabled.
    SetIdleState(true);
    ShowSheetState();
}

void TMainForm::SetIdleState(bool idle)
{
    ui->F1->setEnabled(idle);
    // The items too, so that their shortcuts die with the menu.
    for (QAction *item : {ui->N1, ui->N14, ui->N6})
        item->setEnabled(idle);
    // Every save command: a menu item or the tool button of an output form.
    for (const TOutputForm *form : OutputForms()) {
        if (!form->ActionName)
            continue;
        if (auto *action = findChild<QAction *>(QString::fromLatin1(form->ActionName)))
            action->setEnabled(idle);
    }
    // Keeping a sheet needs one: from a conversion or a load. While a picture loads, the start
    // command stops the load instead.
    const bool loading = idle && LoadInProgress();
    ui->N13->setEnabled(idle && !loading && ChipCount > 0);
    ui->ToolButton7->setEnabled(ui->N13->isEnabled());
    ui->E1->setEnabled(idle);
    ui->N11->setEnabled(idle);
    ui->N8->setText(loading ? QCoreApplication::translate("TMainForm", "Stop loading")
                            : QString::fromUtf8(idle ? StartCaption : StopCaption));
    ui->ToolButton1->setEnabled(idle);
    ui->ToolButton3->setEnabled(idle);
    ui->ToolButton2->setIcon(d->ImageList1[idle && !loading ? GearGlyph : StopGlyph]);
    ui->ToolButton2->setText(ui->N8->text());
    ui->ToolButton2->setToolTip(ui->N8->text());
}

void TMainForm::N1Click()
{
    if (OpenPictureDialog1->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = OpenPictureDialog1->selectedFiles();
    if (!chosen.isEmpty())
        d->Loads->Start({FileNameOnDisk(chosen.first())});
}

void TMainForm::LoadDroppedFiles(const QStringList &fileNames)
{
    d->Loads->Start(fileNames);
}

bool TMainForm::LoadInProgress() const
{
    return d->Loads->InProgress();
}

void TMainForm::CancelLoad()
{
    d->Loads->Cancel();
}

void TMainForm::UpdateEscape()
{
    d->EscapeAction->setEnabled(LoadInProgress() ||
                                d->Navigator->Pinned().What != THighlight::None);
}

QWidget *TMainForm::LoadDialogParent()
{
    return this;
}

QString TMainForm::StateText()
{
    return d->Panels[0]->text();
}

void TMainForm::ShowStateText(const QString &text)
{
    d->Panels[0]->setText(text);
}

void TMainForm::ShowLoadProgress(int permille)
{
    ui->ProgressBar1->setRange(0, 1000);
    ui->ProgressBar1->setValue(permille);
}

void TMainForm::ShowRunProgress()
{
    ShowProgress(d->Host.ProgressMaximum(), d->Host.ProgressPosition());
}

void TMainForm::ShowLoadState()
{
    UpdateEscape();
    // During a run its commands stay as they are: the start command is the run's stop.
    if (!ConversionRunning)
        SetIdleState(true);
}

void TMainForm::ShowLoadEnded()
{
    FormResize();
    UpdateEscape();
    SetIdleState(true);
    ShowSheetState();
}

bool TMainForm::RunOnStack()
{
    return d->RunOnStack;
}

void TMainForm::ShowNotConverted()
{
    d->Panels[0]->setText(QCoreApplication::translate("TMainForm", "Not converted"));
    d->Panels[2]->clear();
    d->Host.ClearProgress();
    ShowProgress(0, 0);
}

void TMainForm::ShowSheetState()
{
    if (SheetOrigin == TSheetOrigin::Converted || ChipCount <= 0) {
        d->SheetPanel->clear();
        d->Navigator->PlaceStatusPanel(TStatusBarLayout::HoverPanelLeft(0));
        return;
    }
    // As wide as its text (a long name cut in the middle), so that what a hover or a pin says
    // stands beside it rather than over it.
    const QString text = QCoreApplication::translate("TMainForm", "Map chips: %1 (%2)")
                             .arg(d->SheetPanel->fontMetrics().elidedText(
                                 SheetDisplayName(), Qt::ElideMiddle, MaxSheetNameWidth))
                             .arg(ChipCount);
    d->SheetPanel->setText(text);
    d->SheetPanel->resize(d->SheetPanel->sizeHint().width(), d->SheetPanel->height());
    d->SheetPanel->setToolTip(SheetFileName);
    d->Navigator->PlaceStatusPanel(
        TStatusBarLayout::HoverPanelLeft(d->SheetPanel->x() + d->SheetPanel->width()));
}

void TMainForm::FormResize()
{
    const bool mapKept = d->Navigator->DrawMap(SourceImage, SourcePreviewRect, d->DrawnMap);
    const bool sheetKept = d->Navigator->DrawSheet(ChipSheet, d->DrawnSheet);
    // A running conversion's progress line belongs to the left preview until the next redraw.
    std::optional<QLine> line = d->Host.ProgressLine();
    if (ui->Image1->Picture.isNull())
        line.reset();
    if (line) {
        QPainter painter(&ui->Image1->Picture);
        painter.setPen(QColor::fromRgb(d->Host.LineColour()));
        line = d->Navigator->MapLine(*line);
        painter.drawLine(*line);
    }
    d->Host.PreviewsShown();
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
    d->Navigator->ResultsChanged();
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
    if (LoadInProgress()) {
        CancelLoad();
        return;
    }
    // A sheet the user loaded or built on is not thrown away without a word.
    switch (AskKeepOrNew(this)) {
    case TStartChoice::Keep:
        StartConversion(true);
        break;
    case TStartChoice::New:
        StartConversion(false);
        break;
    case TStartChoice::Cancel:
        break;
    }
}

void TMainForm::N13Click()
{
    if (ConversionRunning || d->RunOnStack || LoadInProgress() || ChipCount <= 0)
        return;
    StartConversion(true);
}

void TMainForm::N14Click()
{
    if (!AskAndLoadChipSheet(this))
        return;
    // What the status bar said was of the results just replaced.
    ShowNotConverted();
    SetIdleState(true);
    ShowSheetState();
    FormResize();
}

void TMainForm::StartConversion(bool keepSheet)
{
    // A pinned cell or chip belongs to the results this run replaces.
    d->Navigator->Unpin();
    SetIdleState(false);
    d->RunOnStack = true;
    d->RunStart.start();
    const QScreen *display = screen();
    d->Host.BeginRun(display ? display->refreshRate() : 0);
    // Restores the idle state also when the run throws (out of memory), so the window can close.
    struct RunEnd
    {
        TMainForm *form;
        bool keepSheet;
        ~RunEnd()
        {
            Private &d = *form->d;
            d.RunOnStack = false;
            if (!d.Host.RunRefused())
                NoteConversion(keepSheet);
            form->SetIdleState(true);
            d.Host.Flush();
            form->ShowSheetState();
            if (d.CloseAfterRun) {
                d.CloseConfirmed = true;
                QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
                return;
            }
            // Once the run has returned: a box inside its event pump would hold it.
            if (!d.Host.RunRefused())
                QMetaObject::invokeMethod(form, &TMainForm::ShowRunNotes, Qt::QueuedConnection);
            // A picture loaded meanwhile takes the place of the one converted after the notes,
            // which speak of that one.
            QMetaObject::invokeMethod(d.Loads, &PictureLoadController::RunEnded,
                                      Qt::QueuedConnection);
        }
    } runEnd{this, keepSheet};
    RunFlaggedConversion(RunHost(), keepSheet);
}

void TMainForm::ShowRunNotes()
{
    d->RunNotes.Show(this);
    emit RunNotesShown();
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
    if (d->CloseConfirmed)
        return true;
    if (ConversionRunning || d->RunOnStack) {
        // The run is inside this very call's event loop: it can only stop, and the window closes
        // once it has returned.
        if (d->CloseAfterRun ||
            AskSafely(this, QCoreApplication::translate(
                                "TMainForm", "The window cannot close while a conversion runs. "
                                             "Stop the conversion and quit?"))) {
            d->CloseAfterRun = true;
            if (ConversionRunning)
                N8Click();
        }
        return false;
    }
    if (!MayQuit(this))
        return false;
    d->CloseConfirmed = true;
    return true;
}

TWindowHost &TMainForm::Host()
{
    return d->Host;
}

ConversionHost &TMainForm::RunHost()
{
    return d->Host;
}

void TMainForm::ShowStatusText(int panel, const char *format, int32_t first, int32_t second)
{
    tessellor::SetStatusText(this, panel, format, first, second);
}

void TMainForm::ShowProgress(int32_t maximum, int32_t position)
{
    // A range of 0..0 would make Qt's bar a busy indicator; an empty grid shows an empty bar.
    ui->ProgressBar1->setRange(0, std::max(maximum, 1));
    ui->ProgressBar1->setValue(position);
}

void TMainForm::ShowPreviews()
{
    FormResize();
}

QSize TMainForm::PreviewClientSize()
{
    return ui->Image1->size();
}

void TMainForm::PumpEvents()
{
    QCoreApplication::processEvents();
}

bool TMainForm::AskYesNo(const QString &title, const QString &text)
{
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
            fileNames << DroppedFileName(url);
    }
    if (fileNames.isEmpty())
        return;
    event->acceptProposedAction();
    // Loaded after the drop is finished, so that an error box does not hold the file manager.
    QMetaObject::invokeMethod(
        this, [this, fileNames] { LoadDroppedFiles(fileNames); }, Qt::QueuedConnection);
}

} // namespace tessellor
