#include "output/outputBatch.h"

#include "conversion/mapPicture.h"
#include "output/outputReport.h"
#include "output/outputTargets.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessellor {

namespace {

QString QuotedList(const std::vector<std::unique_ptr<QSaveFile>> &files, size_t from, size_t to)
{
    QStringList names;
    for (size_t i = from; i < to; ++i)
        names << QLatin1Char('"') + QFileInfo(files[i]->fileName()).absoluteFilePath() +
                     QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

// A stop signal that came while the batch's files were being renamed.
volatile sig_atomic_t HeldSignal = 0;

void HoldSignal(int signal)
{
    HeldSignal = signal;
}

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Holds back SIGINT, SIGTERM, SIGHUP and SIGQUIT (those that would end the program at once),
// whichever thread they reach, and locks the folders of the batch's files against another
// batch's renames, while it lives. A signal held back ends the program as usual afterwards.
class TRenameWindow
{
public:
    explicit TRenameWindow(const std::vector<std::unique_ptr<QSaveFile>> &files)
    {
        HeldSignal = 0;
        for (size_t i = 0; i < std::size(StopSignals); ++i) {
            struct sigaction holding = {};
            holding.sa_handler = HoldSignal;
            holding.sa_flags = SA_RESTART;
            sigemptyset(&holding.sa_mask);
            replaced[i] = ::sigaction(StopSignals[i], nullptr, &previous[i]) == 0 &&
                          previous[i].sa_handler == SIG_DFL &&
                          ::sigaction(StopSignals[i], &holding, nullptr) == 0;
        }

        // Locked in one order (device, inode), so that two saves cannot wait for each other.
        std::vector<std::pair<std::pair<dev_t, ino_t>, int>> opened;
        for (const auto &file : files) {
            const QByteArray folder = QFile::encodeName(QFileInfo(file->fileName()).absolutePath());
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            struct stat status;
            if (fd < 0)
                continue;
            if (::fstat(fd, &status) != 0 ||
                std::any_of(opened.begin(), opened.end(), [&](const auto &entry) {
                    return entry.first == std::make_pair(status.st_dev, status.st_ino);
                })) {
                ::close(fd);
                continue;
            }
            opened.push_back({{status.st_dev, status.st_ino}, fd});
        }
        std::sort(opened.begin(), opened.end());
        for (const auto &entry : opened) {
            // A folder that cannot be locked (a network file system) is renamed into unlocked.
            while (::flock(entry.second, LOCK_EX) != 0 && errno == EINTR) {
            }
            folders.push_back(entry.second);
        }
    }
    ~TRenameWindow()
    {
        for (const int fd : folders)
            ::close(fd); // closing releases the lock
        for (size_t i = 0; i < std::size(StopSignals); ++i) {
            if (replaced[i])
                ::sigaction(StopSignals[i], &previous[i], nullptr);
        }
        if (HeldSignal != 0)
            ::raise(HeldSignal);
    }
    TRenameWindow(const TRenameWindow &) = delete;
    TRenameWindow &operator=(const TRenameWindow &) = delete;

private:
    struct sigaction previous[std::size(StopSignals)] = {};
    bool replaced[std::size(StopSignals)] = {};
    std::vector<int> folders;
};

} // namespace

std::function<bool(const char *step, const QString &path)> OutputBatchSteps;

QSaveFile *TOutputBatch::Open(const QString &path, QString *error)
{
    auto file = std::make_unique<QSaveFile>(path);
    // Unbuffered: every write reaches the system at once, so a full disk is seen at the write
    // that meets it, with its reason.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file->errorString();
        return nullptr;
    }
    files.push_back(std::move(file));
    return files.back().get();
}

bool TOutputBatch::Add(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile *file = Open(path, error);
    if (!file)
        return false;
    if (WriteAll(*file, bytes.constData(), bytes.size()))
        return true;
    if (error)
        *error = WriteFailureReason(*file);
    return false;
}

bool TOutputBatch::Commit(QString *error)
{
    // File i failed; the ones before replaced already are renamed, the others kept.
    const auto failed = [&](size_t i, size_t replaced, const QString &reason) {
        if (error) {
            *error = QCoreApplication::translate("OutputBatch", "Cannot write \"%1\": %2")
                         .arg(QFileInfo(files[i]->fileName()).absoluteFilePath(), reason);
            if (replaced > 0)
                *error += QLatin1Char(' ') +
                          QCoreApplication::translate("OutputBatch", "Already replaced: %1.")
                              .arg(QuotedList(files, 0, replaced));
            *error += QLatin1Char(' ') +
                      QCoreApplication::translate("OutputBatch", "Kept as they were: %1.")
                          .arg(QuotedList(files, replaced, files.size()));
        }
        files.clear(); // the temporaries not put in place go with their files
        return false;
    };
    const auto step = [](const char *name, const QSaveFile &file) {
        return !OutputBatchSteps || OutputBatchSteps(name, file.fileName());
    };

    // Every file written and on disk before the first is put in place: a failure here, or a
    // crash, leaves all targets as they were.
    for (size_t i = 0; i < files.size(); ++i) {
        int reason = 0;
        if (!step("sync", *files[i]))
            reason = EIO;
        else if (::fsync(files[i]->handle()) != 0)
            reason = errno;
        if (reason != 0)
            return failed(i, 0, QString::fromLocal8Bit(std::strerror(reason)) + QLatin1Char('.'));
    }

    // Then the renames, one right after another. Ctrl-C and the usual stop signals wait until
    // the last is done, and another save into the same folders waits for this one's renames, so
    // that neither leaves one save's file beside another's.
    TRenameWindow window(files);
    for (size_t i = 0; i < files.size(); ++i) {
        if (!step("rename", *files[i]) || !files[i]->commit())
            return failed(i, i, WriteFailureReason(*files[i]));
    }
    files.clear();
    return true;
}

bool SaveTogether(const QStringList &targets,
                  const std::function<bool(TOutputBatch &batch, QString *error)> &stage,
                  QString *error)
{
    if (error)
        error->clear();
    const QString refusal = OutputTargetsError(targets, SourceFileName);
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    TOutputBatch batch;
    if (!stage(batch, error) || !batch.Commit(error))
        return false;
    OutputReport << batch.Report;
    return true;
}

bool WriteAll(QIODevice &file, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

QString WriteFailureReason(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    if (file && file->error() != QFileDevice::NoError)
        return file->errorString();
    return QCoreApplication::translate("OutputBatch", "the file could not be written completely.");
}

} // namespace tessellor
