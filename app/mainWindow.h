#pragma once

#include "app/mainControls.h"
#include "app/pictureLoadController.h"
#include "app/unsavedWork.h"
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

class TMainForm;
struct TOutputForm;
extern TMainForm *MainForm;

// Puts a printf-style text (UTF-8 format, %d fields) into panel 0 or 2 of the status bar.
void SetStatusText(TMainForm *window, int panel, const char *format, ...);

// The main window: it builds the widgets and dispatches the handlers. What a command does lives
// in its own unit: the unsaved-work rules (unsavedWork), loading a picture
// (PictureLoadController) or a chip sheet (chipSheetLoad), the notes after a run (TRunNotes), the
// previews' looking tools (PreviewNavigator), the run's screen updates (TWindowHost) and the other
// subsystems' commands (mainCommands.cpp).
class TMainForm : public QMainWindow, public TRunScreen, private TLoadScreen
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

signals:
    // After a run that was not refused, once what it has to tell (ShowRunNotes) has been told.
    void RunNotesShown();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend void SetStatusText(TMainForm *window, int panel, const char *format, ...);

    // Runs the save command of form and marks what it wrote as saved.
    void SaveOutput(const TOutputForm &form);
    // TLoadScreen
    QWidget *LoadDialogParent() override;
    QString StateText() override;
    void ShowStateText(const QString &text) override;
    void ShowLoadProgress(int permille) override;
    void ShowRunProgress() override;
    // The status bar of results that belong to no conversion yet: a new picture or sheet.
    void ShowNotConverted() override;
    void ShowLoadState() override;
    void ShowLoadEnded() override;
    bool RunOnStack() override;

    // Whether Esc has anything to stop: a load, or a pin.
    void UpdateEscape();
    // What the status bar says of a kept chip sheet.
    void ShowSheetState();
    // Starts a run from an empty sheet, or keeping the current one.
    void StartConversion(bool keepSheet);
    // What a user may not expect of the run just ended, each in a box (TRunNotes).
    void ShowRunNotes();

    std::unique_ptr<Ui::TMainForm> ui;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tessellor
