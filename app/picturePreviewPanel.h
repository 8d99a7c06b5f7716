#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>

class QFileDialog;
class QLabel;

namespace tessellor {

// What a look at a picture file gave: its size from the header (invalid when unknown) and a
// thumbnail (null when there is none: damaged, too big, not a regular file, not a picture).
struct PicturePreview
{
    QSize Size;
    QImage Thumbnail;
    QString Reason; // why there is no thumbnail, said to the user
};

// Decoding more than this for a thumbnail would cost the user more memory than a glance is worth.
inline constexpr int64_t MaxPreviewDecodeBytes = int64_t(64) << 20;

// Reads the file's header and, when the picture is small enough, decodes a thumbnail that fits in
// box, through the map picture loader: the thumbnail shows what a load gives. A JPEG too big for
// that is decoded straight at a small scale; a decoder's warning (a damaged file) gives no
// thumbnail rather than a garbled one. Never opens anything but a regular file (a
// FIFO would block the reader forever); safe on any thread.
PicturePreview ReadPicturePreview(const QString &path, QSize box);

// The side panel of the open-picture dialog: a thumbnail of the file the dialog would open (the
// one selected, or the name typed), its size in pixels and the chip grid it makes with the
// current settings. Files are decoded on a worker thread so the dialog never stalls; only the
// newest selection is shown, and a decode that takes a while (a big JPEG) says so meanwhile.
class PicturePreviewPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PicturePreviewPanel(QWidget *parent = nullptr);
    ~PicturePreviewPanel() override;

    // Puts the panel in a new column of the dialog's layout and follows the file it would open:
    // the one selected when it opens, the one the user selects, the name the user types.
    void AttachTo(QFileDialog *dialog);

    // Shows what path holds, once its worker has looked; an empty path clears the panel. The
    // path being shown already is not looked at again.
    void ShowPreviewOf(const QString &path);

    // The file dialog would open now, if it names an existing file; else an empty text. The name
    // box wins over a selection it does not show (PreferTypedName).
    static QString FileToOpen(QFileDialog *dialog);

    // How long a decode goes on before the panel says it is decoding.
    static constexpr int DecodingNoteDelay = 150; // milliseconds

    // Runs on a worker thread; replaceable so that tests can hold a decode back.
    std::function<PicturePreview(const QString &path, QSize box)> Reader = ReadPicturePreview;

    static constexpr QSize ThumbnailBox{200, 200};

signals:
    // The panel now shows the result for path (stale results never get here).
    void PreviewShown(const QString &path);
    // Every look asked for has ended (run, or dropped for a newer one), and whatever it sent the
    // panel has been handled: the event a test waits for before it checks that nothing came.
    void WorkersIdle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Show(uint64_t generation, const QString &path, const PicturePreview &preview);
    void FollowDialog();

    QLabel *thumbnail = nullptr;
    QLabel *sizeText = nullptr;
    QLabel *gridText = nullptr;
    QFileDialog *followed = nullptr;
    QString pathShown; // the newest path asked for, shown or on its way
    QTimer decodingNote;
    QThreadPool workers;
    int unfinishedLooks = 0; // started and not yet ended, counted on the panel's thread
    std::atomic<uint64_t> latestGeneration{0};
};

} // namespace tessellor
