#pragma once

#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tessellor {

// The files of one save, written to temporaries beside their targets and put in place together
// only when every one of them was written in full. Files not committed are removed with the
// batch, and their targets stay as they were.
class TOutputBatch
{
public:
    TOutputBatch() = default;
    TOutputBatch(const TOutputBatch &) = delete;
    TOutputBatch &operator=(const TOutputBatch &) = delete;

    // A new temporary for path, or nullptr with the system's reason in error.
    QSaveFile *Open(const QString &path, QString *error);

    // A new temporary for path holding bytes; false with the system's reason in error.
    bool Add(const QString &path, const QByteArray &bytes, QString *error);

    // Syncs every temporary to disk, then renames each over its target, in the order opened, one
    // right after another (stop signals held back meanwhile, the folders locked against another
    // batch's renames). A failed sync replaces nothing. Should a rename fail, the error names the
    // file and the reason, the files already replaced and the ones kept as they were.
    bool Commit(QString *error);

    // Lines of the report, appended by the writers as they stage their files and shown only
    // once the batch is committed.
    QStringList Report;

private:
    std::vector<std::unique_ptr<QSaveFile>> files;
};

// Called, when set, before each step of TOutputBatch::Commit with "sync" or "rename" and the
// target's name; false fails that step. Tests record the order and inject faults with it.
extern std::function<bool(const char *step, const QString &path)> OutputBatchSteps;

// One save of the window or the CLI: checks targets against the loaded picture
// (OutputTargetsError), lets stage write every file into one batch, commits it, and appends the
// batch's report to OutputReport. False with the refusal or the writer's error; then nothing was
// replaced.
bool SaveTogether(const QStringList &targets,
                  const std::function<bool(TOutputBatch &batch, QString *error)> &stage,
                  QString *error);

// Writes all of data, or returns false with the file's error set; a short write (a disk that is
// just full) is retried so that the system's reason is recorded.
bool WriteAll(QIODevice &file, const char *data, qint64 size);

// The reason a write to device failed: a file's own for its last failure, or, where Qt has none
// (a full disk, or a device that is no file), that the file could not be written completely.
QString WriteFailureReason(const QIODevice &device);

} // namespace tessellor
