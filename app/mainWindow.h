#pragma once

#include "app/mainControls.h"
#include "app/pictureLoader.h"
#include "app/windowHost.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"

#include <QFont>
#include <QMainWindow>
#include <QString>

#include <memory>

class QFileDialog;

namespace Ui {
class TMainForm;
}

namespace tessellor {

extern QString ExePath;
extern QString ExeDir; // ends in "/"
extern TRect SourcePreviewRect;

class TMainForm;
struct TOutputForm;
extern TMainForm *MainForm;

// Where the chip sheet came from. A sheet the user loaded or built on is not thrown away by the
// plain start command without asking.
enum class TSheetOrigin { Converted, Loaded, Kept };
extern TSheetOrigin SheetOrigin;
extern QString SheetFileName; // the file a loaded sheet was read from

// Results of a conversion that no save has written yet; quitting asks before they are lost.
extern bool SheetUnsaved;
extern bool MapArrayUnsaved;

// Puts a printf-style text (UTF-8 format, %d fields) into panel 0 or 2 of the status bar.
void SetStatusText(TMainForm *window, int panel, const char *format, ...);

class TMainForm : public QMainWindow, public TRunScreen
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // Shared dialogs; Qt's own widget-based dialogs, so they behave alike on every desktop.
    QFileDialog *OpenPictureDialog1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;

    void SetIdleState(bool idle);

    // Handlers, named after their components. Those of other subsystems' commands (N3Click,
    // N4Click, ToolButton4Click, N12Click, N11Click, N9Click, N10Click) are in mainCommands.cpp.
    void FormCreate();
    void N1Click();
    void FormResize();
    void N8Click();
    void N13Click(); // convert, keeping the chip sheet
    void N14Click(); // load a chip sheet
    // The tool button's start/stop: as N8Click, but blind to the second click of a double click.
    void ToolButton2Click();
    void N11Click();
    void N3Click();
    void N4Click();
    void N6Click();
    void N9Click();
    void N10Click();
    void ToolButton4Click();
    void N12Click(); // save as a Tiled map
    bool FormCloseQuery();

    // Loads every named file in order (a drop) on a worker thread; the last picture wins, an
    // unreadable file ends the list. The window stays usable; Esc or the stop command cancels.
    void LoadDroppedFiles(const QStringList &fileNames);
    // From the start of a load until its picture is in place.
    bool LoadInProgress() const;
    void CancelLoad();

    // The conversion host of the window's runs (app/windowHost.h).
    TWindowHost &Host();
    // The host the start commands run with: Host(), or one that wraps it (a benchmark's).
    virtual ConversionHost &RunHost();

    // TRunScreen
    void ShowStatusText(int panel, const char *format, int32_t first, int32_t second) override;
    void ShowProgress(int32_t maximum, int32_t position) override;
    void ShowPreviews() override;
    QSize PreviewClientSize() override;
    void PumpEvents() override;
    bool AskYesNo(const QString &title, const QString &text) override;
    void ShowError(const QString &text) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend void SetStatusText(TMainForm *window, int panel, const char *format, ...);

    // Runs the save command of form and marks what it wrote as saved.
    void SaveOutput(const TOutputForm &form);
    void BeginLoad(const QStringList &fileNames);
    void LoadFinished(const TPictureLoadResult &result);
    // Puts a finished load in place once no dialog and no run is under way.
    void CommitLoad();
    // What the status bar says of a kept chip sheet.
    void ShowSheetState();
    // The status bar of results that belong to no conversion yet: a new picture or sheet.
    void ShowNotConverted();
    // Results that quitting would lose.
    bool HasUnsavedResults() const;
    // Starts a run from an empty sheet, or keeping the current one.
    void StartConversion(bool keepSheet);
    // What a user may not expect of the run just ended, each in a box: the two below.
    void ShowRunNotes();
    // Says that the blank colour also stands inside stored chips, which a user may not expect.
    void WarnOfBlankColour();
    // After a run on a JPEG map whose chips often only look alike, once: that JPEG's changed
    // colours keep equal-looking chips apart.
    bool JpegHintDue() const;
    void HintAtJpeg();

    std::unique_ptr<Ui::TMainForm> ui;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tessellor
