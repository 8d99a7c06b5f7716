/*
 * Checks, before a save writes anything, that every output file can be replaced and that none is
 * one of the command's inputs or another output. A target is identified after following its links:
 * an existing file by device and inode, a missing one by its resolved folder plus name. Inputs are
 * identified by stat on their own paths and skipped when absent. OutputTargetsError compares each
 * target with every input, then with the targets before it, and returns the first refusal as text,
 * or an empty string when all pass. The batch uses FollowedOutputPath too, so the file checked is
 * the one it later replaces.
 */
#include "output/outputTargets.h"

#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <optional>
#include <vector>

namespace tessellor {

namespace {

// What identifies the file a path leads to: device and inode when it exists, else the resolved
// folder and the name (two names for one file that does not exist yet).
struct TFileIdentity
{
    // Exists chooses which of the fields below take part in a comparison.
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    QString Resolved;

    bool operator==(const TFileIdentity &other) const
    {
        if (Exists != other.Exists)
            return false;
        // An existing file never matches a missing one. Example: "out/a.png" and
        // "out/../out/a.png", both absent, resolve to the same canonical folder and name and so
        // compare equal.
        return Exists ? Device == other.Device && Inode == other.Inode : Resolved == other.Resolved;
    }
};

// Regular files never reach this, and stat follows links, so the last text covers only kinds not
// named above.
QString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QCoreApplication::translate("OutputTargets", "a folder");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("OutputTargets", "a FIFO (named pipe)");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("OutputTargets", "a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("OutputTargets", "a device");
    return QCoreApplication::translate("OutputTargets", "not a regular file");
}

// The identity of path, or the reason it cannot be an output (set in refusal).
std::optional<TFileIdentity> Identify(const QString &path, QString *refusal)
{
    // Qt's files are named through UTF-8: a name with other bytes would be written elsewhere.
    if (FileNameBytes(path) != path.toUtf8()) {
        *refusal = QCoreApplication::translate("OutputTargets",
                                               "Cannot write %1: its name is not valid UTF-8; "
                                               "choose a name in UTF-8 for the files written.")
                       .arg(QuotedFileName(path));
        return std::nullopt;
    }
    TFileIdentity identity;
    struct stat status;
    // stat follows any link still left, so a chain of links longer than FollowedOutputPath's limit
    // still lands on its end or fails.
    const QString followed = FollowedOutputPath(path);
    if (::stat(QFile::encodeName(followed).constData(), &status) == 0) {
        // Only a regular file is accepted, since the batch renames its temporary over the target.
        if (!S_ISREG(status.st_mode)) {
            *refusal =
                QCoreApplication::translate(
                    "OutputTargets", "Cannot write %1: it is %2; only regular files are replaced.")
                    .arg(QuotedFileName(path), KindOf(status.st_mode));
            return std::nullopt;
        }
        identity.Exists = true;
        identity.Device = status.st_dev;
        identity.Inode = status.st_ino;
        return identity;
    }
    // Only ENOENT means the file is simply absent and can be created; any other errno from stat is
    // refused with its text.
    if (errno != ENOENT) {
        // A name too long, a file in place of a folder: the writer would fail the same way.
        *refusal = QCoreApplication::translate("OutputTargets", "Cannot write %1: %2.")
                       .arg(QuotedFileName(path), QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    const QFileInfo info(followed);
    // canonicalFilePath is empty when the folder does not exist; the unresolved absolute folder is
    // used then.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    identity.Resolved =
        (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    return identity;
}

} // namespace

QString FollowedOutputPath(const QString &path)
{
    QFileInfo info(path);
    // At most 128 links are followed; a loop of links stops with a link, on which stat in Identify
    // fails with ELOOP and is refused.
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

QString OutputTargetsError(const QStringList &targets, const QString &picturePath)
{
    // One picture, or none when its path is empty, and no base sheet or base tables.
    return OutputTargetsError(
        targets, picturePath.isEmpty() ? QStringList() : QStringList{picturePath}, QString());
}

QString OutputTargetsError(const QStringList &targets, const QStringList &picturePaths,
                           const QString &baseSheetPath, const QStringList &roles,
                           const QStringList &baseTablePaths)
{
    enum TInputKind { Picture, BaseSheet, BaseTable };
    struct TInput
    {
        TFileIdentity Identity;
        QString Path;
        TInputKind Kind;
    };
    std::vector<TInput> inputs;
    // An input that stat cannot find is skipped: a missing file cannot be overwritten.
    const auto note = [&inputs](const QString &path, TInputKind kind) {
        struct stat status;
        if (!path.isEmpty() && ::stat(FileNameBytes(path).constData(), &status) == 0)
            inputs.push_back(
                {TFileIdentity{true, status.st_dev, status.st_ino, QString()}, path, kind});
    };
    for (const QString &path : picturePaths)
        note(path, Picture);
    note(baseSheetPath, BaseSheet);
    for (const QString &path : baseTablePaths)
        note(path, BaseTable);

    // Each target either returns a refusal or is appended, so seen[j] is always the identity of
    // targets[j].
    std::vector<TFileIdentity> seen;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        QString refusal;
        const std::optional<TFileIdentity> identity = Identify(targets[i], &refusal);
        if (!identity)
            return refusal;
        // Inputs are checked first, so a target that is both an input and a repeated target is
        // refused as the input.
        for (const TInput &input : inputs) {
            if (*identity == input.Identity)
                return (input.Kind == BaseSheet
                            ? QCoreApplication::translate(
                                  "OutputTargets",
                                  "Cannot write %1: it is the chip sheet this command starts "
                                  "from (%2); write the new sheet under another name.")
                        : input.Kind == BaseTable
                            ? QCoreApplication::translate(
                                  "OutputTargets",
                                  "Cannot write %1: it is the block table this command starts "
                                  "from (%2); write the new table under another name.")
                            : QCoreApplication::translate(
                                  "OutputTargets",
                                  "Cannot write %1: it is the map picture being converted (%2)."))
                    .arg(QuotedFileName(targets[i]), QuotedFileName(input.Path));
        }
        for (size_t j = 0; j < seen.size(); ++j) {
            if (!(seen[j] == *identity))
                continue;
            const QString &first = targets[qsizetype(j)];
            // Roles name the outputs only when there is one for each target; otherwise the plain
            // message is given.
            if (roles.size() != targets.size())
                return QCoreApplication::translate(
                           "OutputTargets",
                           "Cannot write %1 and %2: they are the same file, and each output needs "
                           "a file of its own.")
                    .arg(QuotedFileName(first), QuotedFileName(targets[i]));
            // The same absolute name means one path asked for under two roles; otherwise two
            // names, such as a link and its target, lead to one file.
            if (AbsoluteFileName(first) == AbsoluteFileName(targets[i]))
                return QCoreApplication::translate(
                           "OutputTargets", "Cannot write %1 both as %2 and as %3: each output "
                                            "needs a file of its own.")
                    .arg(QuotedFileName(first), roles[qsizetype(j)], roles[i]);
            return QCoreApplication::translate(
                       "OutputTargets", "Cannot write %1 as %2 and %3 as %4: they are the same "
                                        "file, and each output needs a file of its own.")
                .arg(QuotedFileName(first), roles[qsizetype(j)], QuotedFileName(targets[i]),
                     roles[i]);
        }
        seen.push_back(*identity);
    }
    // An empty text means every target passed; callers test it with isEmpty.
    return {};
}

} // namespace tessellor
