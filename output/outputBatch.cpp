#include "output/outputBatch.h"

#include "conversion/systemReason.h"
#include "output/outputTargets.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessellor {

// One file of a batch: its target as given and as the save replaces it (a link followed), and the
// hidden temporary written beside that, removed unless it was put in place.
struct TOutputBatch::TStagedFile
{
    QString Path;
    QByteArray Target;    // the file replaced, in the system's bytes
    QByteArray Temporary; // ".name.XXXXXX" in the target's folder
    QFile File;
    bool Placed = false;

    ~TStagedFile()
    {
        File.close();
        if (!Placed && !Temporary.isEmpty())
            ::unlink(Temporary.constData());
    }
};

namespace {

template <typename Files> QString QuotedList(const Files &files, size_t from, size_t to)
{
    QStringList names;
    for (size_t i = from; i < to; ++i)
        names << QLatin1Char('"') + QFileInfo(files[i]->Path).absoluteFilePath() + QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// Creates a new hidden file ".name.XXXXXX" beside target, never one that exists; its mode is the
// one a new file gets (0666 less the umask), or first private and then the target's own when the
// target exists, as it is to take the target's place. The descriptor, or -1 with errno set.
int CreateTemporary(const QByteArray &target, QByteArray *temporary)
{
    struct stat existing;
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && ::access(target.constData(), W_OK) != 0)
        return -1; // an existing file the user may not write is not replaced behind its back
    const QByteArray folder = FolderOf(target);
    const qsizetype slash = target.lastIndexOf('/');
    // A name near the system's limit is shortened: the temporary's name matters to nobody.
    const QByteArray name = target.mid(slash + 1).left(NAME_MAX - 8);
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(6, '\0');
        for (char &ch : suffix)
            ch = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        *temporary = folder + "/." + name + '.' + suffix;
        const int fd = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              exists ? 0600 : 0666);
        if (fd >= 0) {
            if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) {
                const int reason = errno;
                ::close(fd);
                ::unlink(temporary->constData());
                errno = reason;
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    temporary->clear();
    return -1;
}

// Signals that would end or stop the program at once, held while a batch's files are put in
// place. Faults of the program itself (SIGSEGV and the like) are not: they cannot wait.
std::vector<int> HoldableSignals()
{
    std::vector<int> held = {SIGHUP,  SIGINT,  SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2,
                             SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM,
                             SIGPROF, SIGIO,   SIGTSTP, SIGTTIN, SIGTTOU};
#ifdef SIGSTKFLT
    held.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    held.push_back(SIGPWR);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        held.push_back(signal);
    return held;
}

// The signals that came while the batch's files were being put in place, to be raised after.
volatile sig_atomic_t HeldSignals[NSIG] = {};

void HoldSignal(int signal)
{
    if (signal > 0 && signal < NSIG)
        HeldSignals[signal] = 1;
}

// While it lives: every signal that can be blocked is blocked in this thread, and those that
// would end or stop the program, whichever thread they reach, are caught and held; and the
// folders of the batch's files are locked against another batch's renames. Afterwards the
// handlers are restored, the signals held are raised again and the mask is restored, so that they
// act as they would have.
class TRenameWindow
{
public:
    explicit TRenameWindow(const std::vector<QByteArray> &folderPaths)
    {
        sigset_t all;
        sigfillset(&all);
        masked = ::pthread_sigmask(SIG_BLOCK, &all, &previousMask) == 0;
        for (int signal = 0; signal < NSIG; ++signal)
            HeldSignals[signal] = 0;
        for (const int signal : HoldableSignals()) {
            struct sigaction previous = {};
            struct sigaction holding = {};
            holding.sa_handler = HoldSignal;
            holding.sa_flags = SA_RESTART;
            sigfillset(&holding.sa_mask);
            // Only the default action is held; a handler of the program's own stays in charge.
            if (::sigaction(signal, nullptr, &previous) == 0 && !(previous.sa_flags & SA_SIGINFO) &&
                previous.sa_handler == SIG_DFL && ::sigaction(signal, &holding, nullptr) == 0)
                replaced.push_back({signal, previous});
        }

        // Locked in one order (device, inode), so that two saves cannot wait for each other.
        std::vector<std::pair<std::pair<dev_t, ino_t>, std::pair<int, QByteArray>>> opened;
        for (const QByteArray &folder : folderPaths) {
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
            opened.push_back({{status.st_dev, status.st_ino}, {fd, folder}});
        }
        std::sort(opened.begin(), opened.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &entry : opened) {
            // A folder that cannot be locked (a network file system) is renamed into unlocked.
            while (::flock(entry.second.first, LOCK_EX) != 0 && errno == EINTR) {
            }
            folders.push_back({entry.second.first, entry.second.second});
        }
    }
    ~TRenameWindow()
    {
        for (const TFolder &folder : folders)
            ::close(folder.Fd); // closing releases the lock
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it)
            ::sigaction(it->first, &it->second, nullptr);
        // Still blocked here: each held signal waits on this thread until the mask is restored.
        for (int signal = 1; signal < NSIG; ++signal) {
            if (HeldSignals[signal] != 0)
                ::raise(signal);
        }
        if (masked)
            ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    }
    TRenameWindow(const TRenameWindow &) = delete;
    TRenameWindow &operator=(const TRenameWindow &) = delete;

    // The folders opened, each once: they are synced after the renames.
    struct TFolder
    {
        int Fd;
        QByteArray Path;
    };
    const std::vector<TFolder> &Folders() const { return folders; }

private:
    sigset_t previousMask = {};
    bool masked = false;
    std::vector<std::pair<int, struct sigaction>> replaced;
    std::vector<TFolder> folders;
};

} // namespace

std::function<bool(const char *step, const QString &path)> OutputBatchSteps;

TOutputBatch::TOutputBatch() = default;
TOutputBatch::~TOutputBatch() = default;

QFile *TOutputBatch::Open(const QString &path, QString *error)
{
    auto file = std::make_unique<TStagedFile>();
    file->Path = path;
    file->Target = QFile::encodeName(QFileInfo(FollowedOutputPath(path)).absoluteFilePath());
    const int fd = CreateTemporary(file->Target, &file->Temporary);
    // Unbuffered: every write reaches the system at once, so a full disk is seen at the write
    // that meets it, with its reason.
    if (fd < 0 || !file->File.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                                   QFileDevice::AutoCloseHandle)) {
        const int reason = errno;
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = SystemReason(reason);
        return nullptr;
    }
    files.push_back(std::move(file));
    return &files.back()->File;
}

bool TOutputBatch::Add(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile *file = Open(path, error);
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
                         .arg(QFileInfo(files[i]->Path).absoluteFilePath(), reason);
            if (replaced > 0)
                *error += QLatin1Char(' ') +
                          QCoreApplication::translate("OutputBatch", "Already replaced: %1.")
                              .arg(QuotedList(files, 0, replaced));
            *error += QLatin1Char(' ') +
                      QCoreApplication::translate("OutputBatch", "Kept as they were: %1.")
                          .arg(QuotedList(files, replaced, files.size()));
        }
        files.clear(); // the temporaries not put in place are removed with their files
        return false;
    };
    const auto step = [](const char *name, const QString &path) {
        return !OutputBatchSteps || OutputBatchSteps(name, path);
    };

    // Every file written and on disk before the first is put in place: a failure here, or a
    // crash, leaves all targets as they were.
    std::vector<QByteArray> folderPaths;
    for (size_t i = 0; i < files.size(); ++i) {
        int reason = 0;
        if (!step("sync", files[i]->Path))
            reason = EIO;
        else if (::fsync(files[i]->File.handle()) != 0)
            reason = errno;
        if (reason != 0)
            return failed(i, 0, SystemReason(reason));
        folderPaths.push_back(FolderOf(files[i]->Target));
    }

    // Then the renames, one right after another, and the folders synced so that the new names
    // outlast a power cut. No signal splits them, and another save into the same folders waits
    // for this one's renames, so that neither leaves one save's file beside another's.
    TRenameWindow window(folderPaths);
    for (size_t i = 0; i < files.size(); ++i) {
        TStagedFile &file = *files[i];
        file.File.close();
        int reason = 0;
        if (!step("rename", file.Path))
            reason = EIO;
        else if (::rename(file.Temporary.constData(), file.Target.constData()) != 0)
            reason = errno;
        if (reason != 0)
            return failed(i, i, SystemReason(reason));
        file.Placed = true;
    }
    for (const auto &folder : window.Folders()) {
        const QString name = QFile::decodeName(folder.Path);
        int reason = 0;
        if (!step("sync folder", name))
            reason = EIO;
        else if (::fsync(folder.Fd) != 0 && errno != EINVAL)
            reason = errno; // some file systems cannot sync a folder, and say so with EINVAL
        if (reason != 0) {
            if (error)
                *error = QCoreApplication::translate(
                             "OutputBatch", "The files were put in place, but their folder "
                                            "\"%1\" could not be synced to disk: %2 Replaced: %3.")
                             .arg(name, SystemReason(reason), QuotedList(files, 0, files.size()));
            files.clear();
            return false;
        }
    }
    files.clear();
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
