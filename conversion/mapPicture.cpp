#include "conversion/mapPicture.h"

#include "conversion/warningCapture.h"

#include "conversion/bmpPicture.h"
#include "conversion/pictureFile.h"
#include "conversion/systemReason.h"
#include "settings/fileNames.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <condition_variable>
#include <mutex>
#include <optional>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessellor {

QString SourceFileName;
int64_t PictureMemoryCap = 0;
std::function<void(const QString &fileName)> PictureBytesRead;

void AllowLargePictures()
{
    QImageReader::setAllocationLimit(0);
}

int64_t AvailableMemoryBytes()
{
    if (PictureMemoryCap > 0)
        return PictureMemoryCap;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine();
        if (line.startsWith("MemAvailable:")) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            return fields.size() >= 2 ? fields[1].toLongLong() * 1024 : 0;
        }
    }
    return 0;
}

namespace {

// Standard error is the process's. A load alone has it to itself: two captures at once would put
// it back in the wrong order and leave it pointing at a closed capture. Loads among others share
// one redirection to nowhere, set by the first and undone by the last; a load alone waits until
// none is left, and new ones wait behind it.
std::mutex StandardErrorLock;
std::condition_variable StandardErrorFree;
bool CaptureAlone = false;
int AlonesWaiting = 0;
int CapturesAmongOthers = 0;
int SharedSaved = -1;

// What a decoding library prints straight to standard error (libpng does, for its errors and
// warnings) is taken in while a picture is read: it explains a failure, and is never shown raw.
class StandardErrorCapture
{
public:
    explicit StandardErrorCapture(bool amongOthers)
        : amongOthers(amongOthers)
    {
        std::unique_lock<std::mutex> lock(StandardErrorLock);
        if (amongOthers) {
            StandardErrorFree.wait(lock, [] { return !CaptureAlone && AlonesWaiting == 0; });
            if (CapturesAmongOthers++ == 0) {
                std::fflush(stderr);
                SharedSaved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
                const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
                if (SharedSaved >= 0 && sink >= 0)
                    ::dup2(sink, STDERR_FILENO);
                if (sink >= 0)
                    ::close(sink);
            }
            holding = true;
            return;
        }
        ++AlonesWaiting;
        StandardErrorFree.wait(lock, [] { return !CaptureAlone && CapturesAmongOthers == 0; });
        --AlonesWaiting;
        CaptureAlone = true;
        holding = true;
        lock.unlock();
        std::fflush(stderr);
        saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        capture = ::memfd_create("tessellor-decoder-messages", MFD_CLOEXEC);
        if (saved < 0 || capture < 0 || ::dup2(capture, STDERR_FILENO) < 0)
            Close();
    }
    ~StandardErrorCapture() { Finish(); }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    // Puts standard error back and returns what was printed meanwhile, one line per message
    // (nothing for a load among others).
    QStringList Finish()
    {
        QStringList lines;
        if (!holding)
            return lines;
        holding = false;
        if (amongOthers) {
            std::lock_guard<std::mutex> lock(StandardErrorLock);
            if (--CapturesAmongOthers == 0) {
                std::fflush(stderr);
                if (SharedSaved >= 0) {
                    ::dup2(SharedSaved, STDERR_FILENO);
                    ::close(SharedSaved);
                }
                SharedSaved = -1;
                StandardErrorFree.notify_all();
            }
            return lines;
        }
        QByteArray text;
        if (saved >= 0 && capture >= 0) {
            std::fflush(stderr);
            ::dup2(saved, STDERR_FILENO);
            char block[4096];
            ::lseek(capture, 0, SEEK_SET);
            for (ssize_t n; (n = ::read(capture, block, sizeof block)) > 0 && text.size() < 65536;)
                text.append(block, n);
        }
        Close();
        {
            std::lock_guard<std::mutex> lock(StandardErrorLock);
            CaptureAlone = false;
            StandardErrorFree.notify_all();
        }
        for (const QByteArray &line : text.split('\n')) {
            if (!line.trimmed().isEmpty())
                lines << QString::fromLocal8Bit(line.trimmed());
        }
        return lines;
    }

private:
    void Close()
    {
        if (saved >= 0)
            ::close(saved);
        if (capture >= 0)
            ::close(capture);
        saved = capture = -1;
    }

    bool amongOthers;
    bool holding = false;
    int saved = -1;
    int capture = -1;
};

// The picture's bytes for Qt's readers, as a device that reports how far the decoder has read and
// gives it no more once the load is cancelled (libpng then stops at once; libjpeg ends the
// picture early). Not a QBuffer: Qt's JPEG reader takes a QBuffer's bytes in one go.
class WatchedBytes : public QIODevice
{
public:
    WatchedBytes(const QByteArray &bytes, TLoadControl *control)
        : bytes(bytes)
        , control(control)
    {}
    qint64 size() const override { return bytes.size(); }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (LoadCancelled(control))
            return -1;
        const qint64 at = pos();
        const qint64 n = std::clamp<qint64>(bytes.size() - at, 0, maxSize);
        std::memcpy(data, bytes.constData() + at, size_t(n));
        if (!bytes.isEmpty())
            ReportLoadProgress(
                control, ReadingPermille + int((at + n) * (1000 - ReadingPermille) / bytes.size()));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray &bytes;
    TLoadControl *control;
};

QString NotRegularReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return QCoreApplication::translate("MapPicture", "it is a folder, not a picture file.");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("MapPicture",
                                           "it is a FIFO (named pipe), not a picture file.");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("MapPicture", "it is a socket, not a picture file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("MapPicture", "it is a device, not a picture file.");
    return QCoreApplication::translate("MapPicture", "it is not a regular file.");
}

QString MiB(int64_t bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// Why a picture of width x height cannot be held, or an empty text.
QString SizeRefusal(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        return {};
    if (width > INT32_MAX || height > INT32_MAX || width * height > MaxPicturePixels)
        return QCoreApplication::translate(
                   "MapPicture",
                   "the picture is %1 x %2 pixels; Tessellor reads pictures of up to %3 pixels "
                   "(such as 16384 x 32768).")
            .arg(width)
            .arg(height)
            .arg(MaxPicturePixels);
    const int64_t needed = PictureMemoryNeed(width, height);
    const int64_t available = AvailableMemoryBytes();
    if (available > 0 && needed > available)
        return QCoreApplication::translate(
                   "MapPicture",
                   "the picture is %1 x %2 pixels and needs about %3 MiB of memory to read, but "
                   "only %4 MiB is available.")
            .arg(width)
            .arg(height)
            .arg(MiB(needed), MiB(available));
    return {};
}

// The colour of px laid over white: each channel becomes c * a / 255 + (255 - a), rounded.
QRgb OverWhite(QRgb px)
{
    const uint a = qAlpha(px);
    if (a == 255)
        return px;
    const auto over = [a](uint ch) { return (ch * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(int(over(qRed(px))), int(over(qGreen(px))), int(over(qBlue(px))));
}

// The indices of a picture Qt's PNG reader decoded from palette colours, its colour table laid
// over white; null for any other picture.
QImage PaletteIndices(const QByteArray &bytes, const QImage &picture)
{
    // The header's colour type: 3 is palette colours (a grey picture also decodes indexed).
    if (bytes.size() < 26 || bytes.mid(12, 4) != "IHDR" || uchar(bytes[25]) != 3)
        return {};
    QImage indices = picture.format() == QImage::Format_Indexed8
                         ? picture
                         : picture.convertToFormat(QImage::Format_Indexed8);
    if (indices.format() != QImage::Format_Indexed8)
        return {};
    QList<QRgb> table = indices.colorTable();
    for (QRgb &colour : table)
        colour = OverWhite(colour);
    indices.setColorTable(table);
    return indices;
}

// Source-over onto white, in place: each channel becomes c * a / 255 + (255 - a), rounded.
void FlattenOverWhite(QImage &image)
{
    image.convertTo(QImage::Format_ARGB32);
    if (image.isNull())
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto *p = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            p[x] = OverWhite(p[x]);
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

// The whole of an opened file, read in one go from its descriptor. A file that another program
// changes meanwhile is refused: its bytes could be half old and half new.
QString ReadWholeFile(QFile &file, const QString &fileName, QByteArray *bytes,
                      TLoadControl *control)
{
    const int fd = file.handle();
    struct stat before, after;
    if (::fstat(fd, &before) != 0)
        return SystemReason(errno);
    const int64_t available = AvailableMemoryBytes();
    if (available > 0 && before.st_size > available)
        return QCoreApplication::translate("MapPicture",
                                           "the file has %1 MiB, more than the %2 MiB of memory "
                                           "available to read it.")
            .arg(MiB(before.st_size), MiB(available));
    try {
        bytes->resize(qsizetype(before.st_size) + 1);
        qsizetype filled = 0;
        for (;;) {
            if (filled == bytes->size())
                bytes->resize(filled + (1 << 16));
            // In steps, so that a cancel is seen and progress shown while a big file is read.
            const size_t step = size_t(std::min<qsizetype>(bytes->size() - filled, 8 << 20));
            const ssize_t n = ::pread(fd, bytes->data() + filled, step, off_t(filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return SystemReason(errno);
            if (n == 0)
                break;
            filled += n;
            if (LoadCancelled(control)) {
                *bytes = QByteArray();
                return CancelledReason();
            }
            if (before.st_size > 0)
                ReportLoadProgress(control, int(std::min<int64_t>(filled, before.st_size) *
                                                ReadingPermille / before.st_size));
        }
        bytes->resize(filled);
    } catch (const std::bad_alloc &) {
        bytes->clear();
        return QCoreApplication::translate("MapPicture",
                                           "there is not enough memory to read the file.");
    }
    if (PictureBytesRead)
        PictureBytesRead(fileName);
    if (::fstat(fd, &after) != 0)
        return SystemReason(errno);
    if (after.st_size != before.st_size || after.st_size != bytes->size() ||
        after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
        after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
        return QCoreApplication::translate(
            "MapPicture", "the file changed while it was being read; try again once it is saved.");
    return {};
}

// The format a file's first bytes show, whatever its name says; empty when they show none we
// know.
QByteArray SniffedFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("BM"))
        return "BMP";
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "JPEG";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "PNG";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "GIF";
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "WebP";
    if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
        return "TIFF";
    return {};
}

// For a 16-bit RGB PNG with a tRNS key colour: removes the tRNS chunk from bytes and returns the
// key. Other pictures are left alone.
std::optional<QRgba64> TakeWideColourKey(QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    if (bytes.size() < 33 || !bytes.startsWith("\x89PNG\r\n\x1A\n") || bytes.mid(12, 4) != "IHDR" ||
        data[24] != 16 || data[25] != 2)
        return std::nullopt;
    const auto be32 = [data](qsizetype at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
               uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    for (qsizetype at = 8; at + 12 <= bytes.size();) {
        const int64_t length = be32(at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND" || at + 12 + length > bytes.size())
            break;
        if (type == "tRNS" && length == 6) {
            const auto be16 = [data](qsizetype p) { return quint16(data[p] << 8 | data[p + 1]); };
            const QRgba64 key =
                QRgba64::fromRgba64(be16(at + 8), be16(at + 10), be16(at + 12), 0xFFFF);
            bytes.remove(at, qsizetype(12 + length));
            return key;
        }
        at += 12 + length;
    }
    return std::nullopt;
}
} // namespace

QString CancelledReason()
{
    return QCoreApplication::translate("MapPicture", "the load was cancelled.");
}

QByteArray PictureFormatFor(const QString &fileName)
{
    const QString extension = FileExtension(fileName);
    if (extension == QLatin1String(".bmp"))
        return "bmp";
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return "jpeg";
    if (extension == QLatin1String(".png"))
        return "png";
    return {};
}

// Opened without blocking, so that a FIFO put in the file's place cannot hold the program, then
// checked on the open descriptor.
bool OpenPictureFile(QFile &file, const QString &fileName, QString *reason)
{
    // The name's own bytes: a name that is not UTF-8 still opens.
    const int fd =
        ::open(FileNameBytes(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (reason)
            *reason = SystemReason(errno);
        return false;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (reason)
            *reason = NotRegularReason(status.st_mode);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (reason)
            *reason = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

QSize PictureHeaderSize(const QString &fileName)
{
    const QByteArray format = PictureFormatFor(fileName);
    QFile file;
    if (format.isEmpty() || !OpenPictureFile(file, fileName))
        return {};
    TPictureHeader header;
    CheckPictureData(file, format, file.size(), &header);
    if (header.Width <= 0 || header.Height <= 0 || header.Width > INT32_MAX ||
        header.Height > INT32_MAX)
        return {};
    return QSize(int(header.Width), int(header.Height));
}

int64_t PictureMemoryNeed(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // A picture too big to read needs more than any memory.
    if (width > INT32_MAX || height > INT32_MAX || width * height > MaxPicturePixels)
        return INT64_MAX;
    return width * height * 4 * 2;
}

LoadResult ReadPictureFile(QImage &target, const QString &fileName, QString *error,
                           TLoadControl *control, QImage *indices)
{
    const QByteArray format = PictureFormatFor(fileName);
    if (format.isEmpty())
        return LoadResult::NotAPicture;

    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return LoadResult::Failed;
    };

    QFile file;
    QString reason;
    if (!OpenPictureFile(file, fileName, &reason))
        return fail(reason);
    // Read once: the checks and the decoder see the same bytes.
    QByteArray bytes;
    reason = ReadWholeFile(file, fileName, &bytes, control);
    file.close();
    if (!reason.isEmpty())
        return fail(reason);
    const QString formatName = QString::fromLatin1(format.toUpper());
    if (bytes.isEmpty())
        return fail(
            QCoreApplication::translate("MapPicture", "the file is empty: it holds no %1 picture.")
                .arg(formatName));
    const QByteArray actual = SniffedFormat(bytes);
    if (!actual.isEmpty() && actual != format.toUpper())
        return fail(QCoreApplication::translate("MapPicture",
                                                "it is a %1 file, not the %2 picture its name "
                                                "says.")
                        .arg(QString::fromLatin1(actual), formatName));

    // Everything the header tells is checked before a pixel is allocated.
    TPictureHeader header;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        reason = CheckPictureData(buffer, format, bytes.size(), &header);
    }
    if (reason.isEmpty())
        reason = SizeRefusal(header.Width, header.Height);
    if (!reason.isEmpty())
        return fail(reason);

    QImage picture;
    if (format == "bmp") {
        QImage decodedIndices;
        reason = DecodeBmp(bytes, &picture, control, indices ? &decodedIndices : nullptr);
        if (!reason.isEmpty())
            return fail(reason);
        ReportLoadProgress(control, 1000);
        target = std::move(picture);
        if (indices)
            *indices = std::move(decodedIndices);
        return LoadResult::Loaded;
    }

    // Qt's PNG reader scrambles 16-bit RGB with a key colour: it reads the picture without the
    // key, and the key's pixels are made transparent here.
    std::optional<QRgba64> key = TakeWideColourKey(bytes);

    WatchedBytes device(bytes, control);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, format);
    reader.setAutoTransform(false);
    const QString notReadable =
        QCoreApplication::translate("MapPicture", "it is not a readable %1 picture (%2).");
    QStringList warnings;
    QStringList printed;
    bool read = false;
    {
        // A decoder's warnings mean the picture is damaged (a JPEG cut short decodes
        // "successfully" with a grey lower part).
        TWarningCapture capture(&warnings);
        StandardErrorCapture printedCapture(control && control->AmongOthers);
        const auto collect = [&] { printed = printedCapture.Finish(); };
        const QSize size = reader.size();
        if (header.Width != size.width() || header.Height != size.height())
            reason = SizeRefusal(size.width(), size.height());
        if (!reason.isEmpty()) {
            collect();
            return fail(reason);
        }
        const QImage::Format decoded = reader.imageFormat();
        if (size.isValid() && decoded != QImage::Format_Invalid) {
            picture = QImage(size, decoded);
            if (picture.isNull()) {
                collect();
                return fail(
                    QCoreApplication::translate(
                        "MapPicture", "there is not enough memory for a picture of %1 x %2 pixels.")
                        .arg(size.width())
                        .arg(size.height()));
            }
            // Cleared in bands, so that a cancel need not wait for a big picture's whole clear.
            for (int y = 0; y < picture.height(); ++y) {
                if (y % 256 == 0 && LoadCancelled(control)) {
                    collect();
                    return fail(CancelledReason());
                }
                std::memset(picture.scanLine(y), 0, size_t(picture.bytesPerLine()));
            }
        }
        read = reader.read(&picture);
        collect();
    }
    // Whatever a cancelled read left (an error, or a picture ended early) is dropped.
    if (LoadCancelled(control))
        return fail(CancelledReason());
    if (!read) {
        // The library's own words say more than the reader's "Unable to read image data".
        reason = reader.errorString();
        if (!warnings.isEmpty() || !printed.isEmpty())
            reason = (warnings + printed).join(QStringLiteral("; "));
        return fail(notReadable.arg(formatName, reason));
    }
    if (!warnings.isEmpty())
        return fail(QCoreApplication::translate("MapPicture", "it is damaged (%1).")
                        .arg(warnings.join(QStringLiteral("; "))));

    if (key) {
        picture.convertTo(QImage::Format_RGBA64);
        for (int y = 0; y < picture.height(); ++y) {
            auto *p = reinterpret_cast<QRgba64 *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if (p[x].red() == key->red() && p[x].green() == key->green() &&
                    p[x].blue() == key->blue())
                    p[x] = QRgba64::fromRgba64(0, 0, 0, 0);
            }
        }
    }
    QImage decodedIndices = indices ? PaletteIndices(bytes, picture) : QImage();
    if (picture.hasAlphaChannel())
        FlattenOverWhite(picture);
    else
        picture.convertTo(QImage::Format_RGB32);
    if (picture.isNull())
        return fail(QCoreApplication::translate(
            "MapPicture", "there is not enough memory for a picture of this size."));
    ReportLoadProgress(control, 1000);
    target = std::move(picture);
    if (indices)
        *indices = std::move(decodedIndices);
    return LoadResult::Loaded;
}

LoadResult LoadMapPicture(QImage &target, const QString &fileName, QString *error,
                          TLoadControl *control, QImage *indices)
{
    QString reason;
    const LoadResult result = ReadPictureFile(target, fileName, &reason, control, indices);
    if (result == LoadResult::Failed && error)
        *error = QCoreApplication::translate("MapPicture", "Cannot read the map picture \"%1\": %2")
                     .arg(AbsoluteFileName(fileName), reason);
    return result;
}

} // namespace tessellor
