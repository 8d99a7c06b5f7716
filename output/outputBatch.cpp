#include "output/outputBatch.h"

#include "conversion/mapPicture.h"
#include "output/outputReport.h"
#include "output/outputTargets.h"

#include <QCoreApplication>
#include <QFileInfo>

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

} // namespace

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
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i]->commit())
            continue;
        if (error) {
            *error = QCoreApplication::translate("OutputBatch", "Cannot write \"%1\": %2")
                         .arg(QFileInfo(files[i]->fileName()).absoluteFilePath(),
                              WriteFailureReason(*files[i]));
            if (i > 0)
                *error += QLatin1Char(' ') +
                          QCoreApplication::translate("OutputBatch", "Already replaced: %1.")
                              .arg(QuotedList(files, 0, i));
            *error += QLatin1Char(' ') +
                      QCoreApplication::translate("OutputBatch", "Kept as they were: %1.")
                          .arg(QuotedList(files, i, files.size()));
        }
        files.clear(); // the temporaries not put in place go with their files
        return false;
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

QString WriteFailureReason(const QFileDevice &file)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return QCoreApplication::translate("OutputBatch", "the file could not be written completely.");
}

} // namespace tessellor
