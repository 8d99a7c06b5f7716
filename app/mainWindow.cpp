#include "app/mainWindow.h"

#include "app/mainControls.h"
#include "app/picturePreviewPanel.h"
#include "app/previewNavigator.h"
#include "app/saveCommands.h"
#include "conversion/chipSheetFile.h"
#include "conversion/mapPicture.h"
#include "conversion/nearMiss.h"
#include "output/dialogFilters.h"
#include "output/outputForms.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"
#include "settings/uiFont.h"
#include "ui_mainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <optional>
#include <vector>

#include <sys/stat.h>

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
TSheetOrigin SheetOrigin = TSheetOrigin::Converted;
QString SheetFileName;
bool SheetUnsaved = false;
bool MapArrayUnsaved = false;

namespace {

constexpr int MaxStatusChars = 259;
constexpr int PanelCount = 3;
constexpr int PanelWidths[PanelCount] = {100, 200, 150};
constexpr int StatusBarHeight = 19;
constexpr int ToolBarHeight = 29;
constexpr int ClientWidth = 833; // below the menu bar
constexpr int ClientHeight = 588;
constexpr int LeftPaneWidth = 481;
constexpr int MaxSheetNameWidth = 200; // of the kept sheet's name in the status bar

const char *const StartCaption = "データ変換開始";
const char *const StopCaption = "データ変換中止";
const char *const LoadingText = "読込中";
constexpr int32_t JpegHintSample = 256; // chips looked at for look-alikes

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

void ShowStandardError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QString::fromLatin1(ProgramTitle), text);
}

// A Japanese sentence saying what failed, then the reader's own words.
QString Failure(const QString &what, const QString &detail)
{
    return detail.isEmpty() ? what : what + QStringLiteral("\n\n") + detail;
}

// The loaded sheet's file name, or a word for a sheet built on without a file.
QString SheetDisplayName()
{
    return SheetFileName.isEmpty() ? QCoreApplication::translate("TMainForm", "kept")
                                   : QFileInfo(SheetFileName).fileName();
}

// A question whose safe answer is the default one.
bool AskSafely(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(ProgramTitle), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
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
    explicit Private(TRunScreen &screen)
        : Host(screen)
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

    PictureLoader Loader;
    bool Loading = false; // from the start of a load until its picture is in place
    std::optional<TPictureLoadResult> ReadyLoad;
    QString PanelBeforeLoad;
    QAction *CancelLoadAction = nullptr;
    QLabel *SheetPanel = nullptr;
    PreviewNavigator *Navigator = nullptr; // zoom, pan and what a cell or chip is

    bool JpegHintShown = false;  // once a session: the hint is the same for every JPEG map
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
    , d(std::make_unique<Private>(*this))
{
    InitIconResources();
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
    // Beyond the three panels: the chip sheet that a start would keep or throw away.
    d->SheetPanel = new QLabel(ui->StatusBar1);
    d->SheetPanel->setObjectName(QStringLiteral("StatusBar1SheetPanel"));
    d->SheetPanel->setIndent(4);
    d->SheetPanel->setGeometry(left, 2, 400, StatusBarHeight - 2);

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

    d->CancelLoadAction = new QAction(this);
    d->CancelLoadAction->setObjectName(QStringLiteral("CancelLoad"));
    d->CancelLoadAction->setShortcut(QKeySequence(Qt::Key_Escape));
    d->CancelLoadAction->setEnabled(false);
    addAction(d->CancelLoadAction);
    connect(d->CancelLoadAction, &QAction::triggered, this, &TMainForm::CancelLoad);
    connect(&d->Loader, &PictureLoader::Finished, this, &TMainForm::LoadFinished);
    connect(&d->Loader, &PictureLoader::Progress, this, [this](int permille) {
        // A run's progress keeps the bar while it runs.
        if (d->Loading && !ConversionRunning)
            ui->ProgressBar1->setValue(permille);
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
    ChipSheet = QImage();
    ConversionRunning = false;

    SetDefaultSettings();
    ResetChipSheet();
    SheetOrigin = TSheetOrigin::Converted;
    SheetFileName.clear();
    SheetUnsaved = false;
    MapArrayUnsaved = false;

    ui->ProgressBar1->setParent(ui->StatusBar1);
    ui->ProgressBar1->setGeometry(PanelWidths[0], 2, PanelWidths[1], StatusBarHeight - 2);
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
    const bool loading = idle && d->Loading;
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
        BeginLoad({FileNameOnDisk(chosen.first())});
}

void TMainForm::LoadDroppedFiles(const QStringList &fileNames)
{
    BeginLoad(fileNames);
}

bool TMainForm::LoadInProgress() const
{
    return d->Loading;
}

void TMainForm::BeginLoad(const QStringList &fileNames)
{
    if (fileNames.isEmpty())
        return;
    // A new picture drops the map array, which belongs to the old one: not unasked when it has not
    // been saved. Asked once, before a load begins (a newer load replacing it has the answer). A
    // stopped run's map array can never be saved, so it is not asked about.
    if (!d->Loading && !ConversionRunning && MapArrayUnsaved && MapArrayCanBeSaved() &&
        !AskSafely(this, QCoreApplication::translate(
                             "TMainForm", "The map array has not been saved. Loading another "
                                          "picture discards it. Load without saving it?")))
        return;
    if (!d->Loading)
        d->PanelBeforeLoad = d->Panels[0]->text();
    d->Loading = true;
    d->ReadyLoad.reset();
    d->Loader.Start(fileNames);
    // Seen at once: "読込中" and the load's progress, while the old picture and results stay.
    d->Panels[0]->setText(QString::fromUtf8(LoadingText));
    if (!ConversionRunning) {
        ui->ProgressBar1->setRange(0, 1000);
        ui->ProgressBar1->setValue(0);
        SetIdleState(true);
    }
    d->CancelLoadAction->setEnabled(true);
}

void TMainForm::CancelLoad()
{
    if (!d->Loading)
        return;
    d->Loader.Cancel();
    d->ReadyLoad.reset();
    d->Loading = false;
    d->CancelLoadAction->setEnabled(false);
    d->Panels[0]->setText(d->PanelBeforeLoad);
    if (!ConversionRunning) {
        ShowProgress(d->Host.ProgressMaximum(), d->Host.ProgressPosition());
        SetIdleState(true);
    }
}

void TMainForm::LoadFinished(const TPictureLoadResult &result)
{
    d->ReadyLoad = result;
    CommitLoad();
}

void TMainForm::CommitLoad()
{
    if (!d->ReadyLoad)
        return;
    // A save dialog or a run works on the picture and results it began with; the new picture
    // takes their place once they are done.
    if (QApplication::activeModalWidget() || d->RunOnStack) {
        QTimer::singleShot(50, this, &TMainForm::CommitLoad);
        return;
    }
    const TPictureLoadResult result = std::move(*d->ReadyLoad);
    d->ReadyLoad.reset();
    d->CancelLoadAction->setEnabled(false);
    if (!result.Picture.isNull()) {
        SourceImage = result.Picture;
        SourceFileName = result.FileName;
        // The map array belongs to the picture it was converted from: it is not saved under the
        // new one. The sheet stays, to be kept or replaced by the next start.
        MapArray.clear();
        MapArrayUnsaved = false;
        ShowNotConverted();
    } else {
        d->Panels[0]->setText(d->PanelBeforeLoad);
        ShowProgress(d->Host.ProgressMaximum(), d->Host.ProgressPosition());
    }
    // What the window shows is what a conversion converts, also after an unreadable file.
    FormResize();
    d->Loading = false;
    SetIdleState(true);
    ShowSheetState();
    if (!result.Error.isEmpty())
        ShowStandardError(this, Failure(QCoreApplication::translate(
                                            "TMainForm", "The map picture could not be loaded."),
                                        result.Error));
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
    const int left = PanelWidths[0] + PanelWidths[1] + PanelWidths[2];
    if (SheetOrigin == TSheetOrigin::Converted || ChipCount <= 0) {
        d->SheetPanel->clear();
        d->Navigator->PlaceStatusPanel(PreviewNavigator::DefaultPanelLeft);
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
    d->Navigator->PlaceStatusPanel(left + d->SheetPanel->width() + 4);
}

bool TMainForm::HasUnsavedResults() const
{
    return (SheetUnsaved && ChipCount > 0) || (MapArrayUnsaved && MapArrayCanBeSaved());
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
    if (d->Loading) {
        CancelLoad();
        return;
    }
    // A sheet the user loaded or built on is not thrown away without a word.
    if (SheetOrigin != TSheetOrigin::Converted && ChipCount > 0) {
        QMessageBox box(QMessageBox::Question, QString::fromLatin1(ProgramTitle),
                        QCoreApplication::translate("TMainForm",
                                                    "The map chips \"%1\" hold %2 chips. Convert "
                                                    "keeping them, or start new map chips?")
                            .arg(SheetDisplayName())
                            .arg(ChipCount),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.button(QMessageBox::Yes)
            ->setText(QCoreApplication::translate("TMainForm", "Keep them"));
        box.button(QMessageBox::No)->setText(QCoreApplication::translate("TMainForm", "New"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        if (answer == QMessageBox::Yes)
            StartConversion(true);
        else if (answer == QMessageBox::No)
            StartConversion(false);
        return;
    }
    StartConversion(false);
}

void TMainForm::N13Click()
{
    if (ConversionRunning || d->RunOnStack || d->Loading || ChipCount <= 0)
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
        ShowStandardError(this, Failure(QCoreApplication::translate(
                                            "TMainForm", "The map chips could not be loaded."),
                                        error));
        return;
    }
    // The sheet and the map array of a conversion give way to the loaded sheet: not unasked.
    if (HasUnsavedResults() &&
        !AskSafely(this, QCoreApplication::translate(
                             "TMainForm", "The converted map chips or map array have not been "
                                          "saved. Loading map chips discards them. Load without "
                                          "saving them?")))
        return;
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
    SheetOrigin = TSheetOrigin::Loaded;
    SheetFileName = path;
    SheetUnsaved = false;
    MapArrayUnsaved = false;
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
            if (!d.Host.RunRefused()) {
                SheetUnsaved = ChipCount > 0;
                MapArrayUnsaved = !MapArray.empty();
                if (!keepSheet) {
                    SheetOrigin = TSheetOrigin::Converted;
                    SheetFileName.clear();
                } else if (SheetOrigin == TSheetOrigin::Converted) {
                    SheetOrigin = TSheetOrigin::Kept;
                }
            }
            form->SetIdleState(true);
            d.Host.Flush();
            form->ShowSheetState();
            if (d.CloseAfterRun) {
                d.CloseConfirmed = true;
                QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
            } else if (!d.Host.RunRefused()) {
                // Once the run has returned: a box inside its event pump would hold it.
                QMetaObject::invokeMethod(form, &TMainForm::ShowRunNotes, Qt::QueuedConnection);
            }
        }
    } runEnd{this, keepSheet};
    RunFlaggedConversion(RunHost(), keepSheet);
}

void TMainForm::WarnOfBlankColour()
{
    QMessageBox::warning(
        this, QString::fromLatin1(ProgramTitle),
        QCoreApplication::translate("TMainForm",
                                    "The blank colour %1 also occurs inside other chips (%2 of "
                                    "them). Only cells wholly of that colour are blank.")
            .arg(QLatin1Char('#') + BlankColourText(AppSettings.BlankColour))
            .arg(BlankColourChips));
}

void TMainForm::ShowRunNotes()
{
    // One box after the other.
    if (MapBlankChip && BlankColourChips > 0)
        WarnOfBlankColour();
    if (JpegHintDue()) {
        d->JpegHintShown = true;
        HintAtJpeg();
    }
}

bool TMainForm::JpegHintDue() const
{
    if (d->JpegHintShown || PictureFormatFor(SourceFileName) != "jpeg" || ChipCount < 2)
        return false;
    // Chips that only look alike: what JPEG's changed colours make of chips that repeat. A few
    // of them may be chance.
    const int32_t sample = std::min(ChipCount, JpegHintSample);
    return CountLookAlikeChips(sample) >= std::max(2, sample / 10);
}

void TMainForm::HintAtJpeg()
{
    int64_t cells = 0;
    for (const MapRow &row : MapArray)
        cells += int64_t(row.size());
    QMessageBox box(
        QMessageBox::Information, QString::fromLatin1(ProgramTitle),
        QCoreApplication::translate(
            "TMainForm",
            "This map is a JPEG picture: its %2 cells took %1 chips, and many of them only look "
            "alike. JPEG changes colours slightly as it compresses, so cells that look the same "
            "differ in a few pixels and each needs its own chip. A PNG or BMP of the map gives "
            "the chips that really repeat.")
            .arg(ChipCount)
            .arg(cells),
        QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("JpegHint"));
    box.exec();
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
    if (HasUnsavedResults() &&
        !AskSafely(this, QCoreApplication::translate(
                             "TMainForm", "The converted map chips or map array have not been "
                                          "saved. Quit without saving them?")))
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
