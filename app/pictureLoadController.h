#pragma once

#include "app/pictureLoader.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tessellor {

// What a picture load shows in the window besides the picture. The main window is the real one;
// a test gives a recording one and needs no window.
class TLoadScreen
{
public:
    virtual ~TLoadScreen();

    // The parent of the question asked before a load and of the error box after it.
    virtual QWidget *LoadDialogParent() = 0;
    // The state text (status panel 0): kept while "読込中" stands there, and put back when a
    // load gives no picture.
    virtual QString StateText() = 0;
    virtual void ShowStateText(const QString &text) = 0;
    // The load's progress on the progress bar, 0 to 1000. Never while a run has the bar.
    virtual void ShowLoadProgress(int permille) = 0;
    // The bar as the last run left it.
    virtual void ShowRunProgress() = 0;
    // A new picture is in place: nothing of it is converted yet.
    virtual void ShowNotConverted() = 0;
    // A load began or was cancelled: the commands follow (the start command stops a load).
    virtual void ShowLoadState() = 0;
    // A load ended, with or without a new picture: the previews show what a conversion would
    // convert, and the commands follow.
    virtual void ShowLoadEnded() = 0;
    // A run is on the stack: a new picture waits until it has returned (RunEnded).
    virtual bool RunOnStack() = 0;
};

// Loads map pictures into SourceImage for the window, off the user-interface thread
// (PictureLoader): asks before a load drops unsaved work, shows "読込中" and the load's progress
// while the old picture and results stay, and puts the picture in place when the load ends. A
// modal dialog (a save works on the picture it began with) or a run on the stack holds the new
// picture back: it goes in place as soon as that dialog has closed or that run has returned.
class PictureLoadController : public QObject
{
    Q_OBJECT

public:
    PictureLoadController(TLoadScreen &screen, QObject *parent = nullptr);

    // Loads every named file in order; the last picture wins, an unreadable file ends the list.
    // A load under way gives way to it.
    void Start(const QStringList &fileNames);
    // From the start of a load until its picture is in place, or it is cancelled.
    bool InProgress() const { return loading; }
    void Cancel();
    // The run on the stack has returned: a picture it held back may go in place.
    void RunEnded();

    const PictureLoader &Loader() const { return loader; }

signals:
    // A load is over: its picture in place (or its error shown), or cancelled.
    void Ended();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Finished(const TPictureLoadResult &result);
    // Puts a finished load in place, unless a dialog or a run holds it back.
    void TryCommit();
    void Commit();
    // Tries again once the modal widget that holds the picture back has gone.
    void WaitFor(QWidget *modal);
    void HoldingGone();

    TLoadScreen &screen;
    PictureLoader loader;
    bool loading = false;
    std::optional<TPictureLoadResult> ready;
    QString stateBeforeLoad;
    QPointer<QWidget> holding; // the modal widget watched
};

} // namespace tessellor
