#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tessellor {

// The files of one save, written to temporaries beside their targets and put in place together
// only when every one of them was written in full. A temporary has a hidden name (".name.XXXXXX",
// created anew, never an existing file's), so that none is ever seen among the user's files; the
// temporaries not put in place are removed with the batch, and their targets stay as they were.
class TOutputBatch
{
public:
    TOutputBatch();
    ~TOutputBatch();
    TOutputBatch(const TOutputBatch &) = delete;
    TOutputBatch &operator=(const TOutputBatch &) = delete;

    // A new temporary for path (for the file a link there leads to, as the save replaces it), or
    // nullptr with the system's reason in error.
    QFile *Open(const QString &path, QString *error);

    // A new temporary for path holding bytes; false with the system's reason in error.
    bool Add(const QString &path, const QByteArray &bytes, QString *error);

    // Syncs every temporary to disk, then renames each over its target, in the order opened, one
    // right after another, and syncs the folders that received them. From the first rename until
    // the folders are synced every signal that can be held waits (the folders locked against
    // another batch's renames meanwhile); then the signals held act. A failed sync of a file
    // replaces nothing. Should a rename fail, the error names the file and the reason, the files
    // already replaced and the ones kept as they were.
    bool Commit(QString *error);

    // Lines of the report, appended by the writers as they stage their files and shown only
    // once the batch is committed.
    QStringList Report;

private:
    struct TStagedFile;
    std::vector<std::unique_ptr<TStagedFile>> files;
};

// Called, when set, before each step of TOutputBatch::Commit with "sync" or "rename" and the
// target's name as given, or "sync folder" and a folder that received a file; false fails that
// step. Tests record the order and inject faults with it.
extern std::function<bool(const char *step, const QString &path)> OutputBatchSteps;

// Writes all of data, or returns false with the file's error set; a short write (a disk that is
// just full) is retried so that the system's reason is recorded.
bool WriteAll(QIODevice &file, const char *data, qint64 size);

// The reason a write to device failed: a file's own for its last failure, or, where Qt has none
// (a full disk, or a device that is no file), that the file could not be written completely.
QString WriteFailureReason(const QIODevice &device);

} // namespace tessellor
