#include "app/picturePreviewPanel.h"

#include "conversion/chipSheet.h"
#include "conversion/mapPicture.h"
#include "conversion/pictureFile.h"
#include "conversion/warningCapture.h"
#include "output/dialogFilters.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

namespace tessellor {

namespace {

QString Damaged()
{
    return QCoreApplication::translate("PicturePreviewPanel",
                                       "the file is damaged or not a picture of the format its "
                                       "extension names");
}

} // namespace

PicturePreview ReadPicturePreview(const QString &path, QSize box)
{
    PicturePreview preview;
    const QByteArray format = PictureFormatFor(path);
    if (format.isEmpty()) {
        preview.Reason = QCoreApplication::translate("PicturePreviewPanel",
                                                     "not a .bmp, .jpg, .jpeg or .png file");
        return preview;
    }
    // Only a regular file, opened without blocking: a FIFO must not hang the worker.
    QFile file;
    QString notOpened;
    if (!OpenPictureFile(file, path, &notOpened)) {
        preview.Reason = notOpened;
        return preview;
    }

    // The size the header claims, shown even when the pixels turn out damaged.
    TPictureHeader header;
    const QString damage = CheckPictureData(file, format, file.size(), &header);
    if (header.Width > 0 && header.Height > 0 && header.Width <= INT32_MAX &&
        header.Height <= INT32_MAX)
        preview.Size = QSize(int(header.Width), int(header.Height));
    if (!damage.isEmpty() || !preview.Size.isValid()) {
        preview.Reason = Damaged();
        return preview;
    }
    const QSize size = preview.Size;
    QSize scaled = size.width() <= box.width() && size.height() <= box.height()
                       ? size
                       : size.scaled(box, Qt::KeepAspectRatio);
    scaled = scaled.expandedTo(QSize(1, 1));

    const bool decodedWhole = int64_t(size.width()) * size.height() * 4 <= MaxPreviewDecodeBytes;
    // A JPEG too big to decode whole is decoded at an eighth of its size and less, by the same
    // decoder the loader uses; every other picture is decoded by the loader itself, so that the
    // thumbnail is what a load gives.
    if (!decodedWhole && format != "jpeg") {
        preview.Reason = QCoreApplication::translate("PicturePreviewPanel", "too large to preview");
        return preview;
    }
    if (decodedWhole) {
        file.close();
        QImage picture;
        if (ReadPictureFile(picture, path, nullptr) != LoadResult::Loaded) {
            preview.Reason = Damaged();
            return preview;
        }
        preview.Size = picture.size();
        // As Qt's readers scale a picture they cannot scale themselves.
        preview.Thumbnail = picture.size() == scaled ? picture
                                                     : picture.scaled(scaled, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation);
        return preview;
    }
    if (((int64_t(size.width()) + 7) / 8) * ((int64_t(size.height()) + 7) / 8) * 4 >
        MaxPreviewDecodeBytes) {
        preview.Reason = QCoreApplication::translate("PicturePreviewPanel", "too large to preview");
        return preview;
    }
    file.seek(0);
    QImageReader reader(&file, format);
    reader.setAutoTransform(false);
    reader.setScaledSize(scaled);
    QImage decoded;
    // A decoder's warnings mean a damaged file, whose picture would come out garbled.
    QStringList warnings;
    bool read = false;
    {
        TWarningCapture capture(&warnings);
        read = reader.read(&decoded);
    }
    if (!read || decoded.isNull() || !warnings.isEmpty()) {
        preview.Reason = Damaged();
        return preview;
    }
    preview.Thumbnail = decoded.convertToFormat(QImage::Format_RGB32);
    return preview;
}

PicturePreviewPanel::PicturePreviewPanel(QWidget *parent)
    : QWidget(parent)
    , thumbnail(new QLabel(this))
    , sizeText(new QLabel(this))
    , gridText(new QLabel(this))
{
    thumbnail->setObjectName(QStringLiteral("PreviewThumbnail"));
    sizeText->setObjectName(QStringLiteral("PreviewSize"));
    gridText->setObjectName(QStringLiteral("PreviewGrid"));
    thumbnail->setFixedSize(ThumbnailBox + QSize(4, 4));
    thumbnail->setAlignment(Qt::AlignCenter);
    thumbnail->setWordWrap(true);
    thumbnail->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(thumbnail);
    layout->addWidget(sizeText);
    layout->addWidget(gridText);
    layout->addStretch(1);
    // Two at most: a big decode that is no longer wanted must not hold up the newest one.
    workers.setMaxThreadCount(2);
    decodingNote.setSingleShot(true);
    connect(&decodingNote, &QTimer::timeout, this, [this] {
        thumbnail->setText(
            QCoreApplication::translate("PicturePreviewPanel", "Decoding the picture..."));
    });
}

PicturePreviewPanel::~PicturePreviewPanel()
{
    // No worker may post to the panel once it is gone; the ones not yet started never run.
    ++latestGeneration;
    workers.clear();
    workers.waitForDone();
}

void PicturePreviewPanel::AttachTo(QFileDialog *dialog)
{
    // Qt's own dialog lays itself out on a grid: the panel takes a column of its own on the right.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout())) {
        grid->addWidget(this, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
        // Wider by the panel, so that the file list keeps the room it had.
        dialog->resize(dialog->width() + sizeHint().width() +
                           std::max(grid->horizontalSpacing(), 0),
                       dialog->height());
    }
    followed = dialog;
    connect(dialog, &QFileDialog::currentChanged, this, &PicturePreviewPanel::ShowPreviewOf);
    // A typed name, and a selection, reach the name field; the dialog has taken them in once
    // the events of the key are done.
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, &PicturePreviewPanel::FollowDialog,
                Qt::QueuedConnection);
    dialog->installEventFilter(this);
    connect(dialog, &QDialog::finished, this, [this] { ShowPreviewOf(QString()); });
}

QString PicturePreviewPanel::FileToOpen(QFileDialog *dialog)
{
    PreferTypedName(dialog);
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.size() != 1 || chosen.first().isEmpty())
        return {};
    const QFileInfo info(FileNameOnDisk(chosen.first()));
    return info.exists() && !info.isDir() ? chosen.first() : QString();
}

void PicturePreviewPanel::FollowDialog()
{
    if (followed && followed->isVisible())
        ShowPreviewOf(FileToOpen(followed));
}

bool PicturePreviewPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A file selected before the dialog opens (the one opened last) is previewed as it opens.
    if (watched == followed && event->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, &PicturePreviewPanel::FollowDialog, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void PicturePreviewPanel::ShowPreviewOf(const QString &shownPath)
{
    // The dialog's name for a file whose name has bytes that are not UTF-8 leads nowhere.
    const QString path = FileNameOnDisk(shownPath);
    if (!path.isEmpty() && path == pathShown)
        return;
    pathShown = path;
    const uint64_t generation = ++latestGeneration;
    decodingNote.stop();
    thumbnail->clear();
    sizeText->clear();
    gridText->clear();
    workers.clear();
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        pathShown.clear();
        return;
    }
    decodingNote.start(DecodingNoteDelay);
    // Its end is told to the panel's thread after anything the look posted, whether it ran or
    // was dropped unrun by workers.clear(): either way the task, and this with it, is deleted.
    struct TLookEnd
    {
        PicturePreviewPanel *panel;
        ~TLookEnd()
        {
            QMetaObject::invokeMethod(
                panel,
                [panel = panel] {
                    if (--panel->unfinishedLooks == 0)
                        emit panel->WorkersIdle();
                },
                Qt::QueuedConnection);
        }
    };
    ++unfinishedLooks;
    workers.start(
        [this, generation, path, reader = Reader, end = std::make_shared<TLookEnd>(this)] {
            if (latestGeneration != generation)
                return;
            const PicturePreview preview = reader(path, ThumbnailBox);
            if (latestGeneration != generation)
                return;
            QMetaObject::invokeMethod(
                this, [this, generation, path, preview] { Show(generation, path, preview); },
                Qt::QueuedConnection);
        });
}

void PicturePreviewPanel::Show(uint64_t generation, const QString &path,
                               const PicturePreview &preview)
{
    if (generation != latestGeneration)
        return;
    decodingNote.stop();
    if (preview.Thumbnail.isNull())
        thumbnail->setText(
            preview.Reason.isEmpty()
                ? QCoreApplication::translate("PicturePreviewPanel", "No preview")
                : QCoreApplication::translate("PicturePreviewPanel", "No preview: %1")
                      .arg(preview.Reason));
    else
        thumbnail->setPixmap(QPixmap::fromImage(preview.Thumbnail));
    if (preview.Size.isValid()) {
        sizeText->setText(QCoreApplication::translate("PicturePreviewPanel", "%1 x %2 pixels")
                              .arg(preview.Size.width())
                              .arg(preview.Size.height()));
        gridText->setText(QCoreApplication::translate("PicturePreviewPanel", "%1 x %2 grid cells")
                              .arg(GridColumnsFor(preview.Size.width()))
                              .arg(GridRowsFor(preview.Size.height())));
    }
    emit PreviewShown(path);
}

} // namespace tessellor
