#include "app/pictureLoadController.h"

#include "app/errorBox.h"
#include "app/unsavedWork.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/mapPicture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tessellor {

namespace {

const char *const LoadingText = "読込中";

} // namespace

TLoadScreen::~TLoadScreen() = default;

PictureLoadController::PictureLoadController(TLoadScreen &screen, QObject *parent)
    : QObject(parent)
    , screen(screen)
{
    setObjectName(QStringLiteral("PictureLoadController"));
    loader.setObjectName(QStringLiteral("PictureLoader"));
    connect(&loader, &PictureLoader::Finished, this, &PictureLoadController::Finished);
    connect(&loader, &PictureLoader::Progress, this, [this](int permille) {
        // A run's progress keeps the bar while it runs.
        if (loading && !ConversionRunning)
            this->screen.ShowLoadProgress(permille);
    });
}

void PictureLoadController::Start(const QStringList &fileNames)
{
    if (fileNames.isEmpty() || !MayLoadPicture(screen.LoadDialogParent(), loading))
        return;
    if (!loading)
        stateBeforeLoad = screen.StateText();
    loading = true;
    ready.reset();
    loader.Start(fileNames);
    // Seen at once: "読込中" and the load's progress, while the old picture and results stay.
    screen.ShowStateText(QString::fromUtf8(LoadingText));
    if (!ConversionRunning)
        screen.ShowLoadProgress(0);
    screen.ShowLoadState();
}

void PictureLoadController::Cancel()
{
    if (!loading)
        return;
    loader.Cancel();
    ready.reset();
    loading = false;
    screen.ShowStateText(stateBeforeLoad);
    if (!ConversionRunning)
        screen.ShowRunProgress();
    screen.ShowLoadState();
    emit Ended();
}

void PictureLoadController::RunEnded()
{
    TryCommit();
}

void PictureLoadController::Finished(const TPictureLoadResult &result)
{
    ready = result;
    TryCommit();
}

void PictureLoadController::TryCommit()
{
    if (!ready || screen.RunOnStack())
        return;
    // A save dialog works on the picture and results it began with; the new picture takes their
    // place once it is done.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        WaitFor(modal);
        return;
    }
    Commit();
}

void PictureLoadController::WaitFor(QWidget *modal)
{
    if (holding == modal)
        return;
    if (holding) {
        holding->removeEventFilter(this);
        disconnect(holding, &QObject::destroyed, this, &PictureLoadController::HoldingGone);
    }
    holding = modal;
    modal->installEventFilter(this);
    connect(modal, &QObject::destroyed, this, &PictureLoadController::HoldingGone,
            Qt::UniqueConnection);
}

bool PictureLoadController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == holding && event->type() == QEvent::Hide) {
        holding->removeEventFilter(this);
        disconnect(holding, &QObject::destroyed, this, &PictureLoadController::HoldingGone);
        HoldingGone();
    }
    return false;
}

void PictureLoadController::HoldingGone()
{
    holding = nullptr;
    // Once the code that ran the dialog has gone on, which may show another one (a report).
    QMetaObject::invokeMethod(this, &PictureLoadController::TryCommit, Qt::QueuedConnection);
}

void PictureLoadController::Commit()
{
    const TPictureLoadResult result = std::move(*ready);
    ready.reset();
    if (!result.Picture.isNull()) {
        SourceImage = result.Picture;
        SourceIndices = result.Indices;
        SourceFileName = result.FileName;
        // The map array belongs to the picture it was converted from: it is not saved under the
        // new one. The sheet stays, to be kept or replaced by the next start.
        MapArray.clear();
        NoteMapArrayDropped();
        screen.ShowNotConverted();
    } else {
        screen.ShowStateText(stateBeforeLoad);
        screen.ShowRunProgress();
    }
    loading = false;
    // What the window shows is what a conversion converts, also after an unreadable file.
    screen.ShowLoadEnded();
    if (!result.Error.isEmpty())
        ShowStandardError(screen.LoadDialogParent(),
                          FailureText(QCoreApplication::translate(
                                          "TMainForm", "The map picture could not be loaded."),
                                      result.Error));
    emit Ended();
}

} // namespace tessellor
