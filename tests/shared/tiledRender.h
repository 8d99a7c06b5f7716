#pragma once

// Tiled's own programs (Debian package "tiled"), to hold exported maps against their pictures and
// against what Tiled itself writes.

#include <QImage>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The path of tmxrasterizer, or empty when it is not installed.
inline QString TmxRasterizer()
{
    return QStandardPaths::findExecutable(QStringLiteral("tmxrasterizer"));
}

// The path of Tiled itself (for --export-map and --export-tileset), or empty.
inline QString TiledEditor()
{
    return QStandardPaths::findExecutable(QStringLiteral("tiled"));
}

// Runs each program with its arguments, all at once, on the offscreen platform, and waits for all
// of them; an empty text when every one ended with exit code 0, else the first failure's reason.
inline QString RunTiledPrograms(const QList<QPair<QString, QStringList>> &runs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const auto &run : runs) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setProcessEnvironment(environment);
        processes.back()->start(run.first, run.second);
    }
    QString error;
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess &process = *processes[i];
        const QString what = runs[qsizetype(i)].first + QLatin1Char(' ') +
                             runs[qsizetype(i)].second.join(QLatin1Char(' ')) +
                             QStringLiteral(": ");
        if (!process.waitForFinished(60000)) {
            if (error.isEmpty())
                error = what + process.errorString();
        } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            if (error.isEmpty())
                error = what + QString::fromLocal8Bit(process.readAllStandardError());
        }
    }
    return error;
}

// The arguments of tmxrasterizer that render mapPath without smoothing to renderPath.
inline QStringList RasterizerArguments(const QString &mapPath, const QString &renderPath)
{
    return {QStringLiteral("--no-smoothing"), mapPath, renderPath};
}

// A picture tmxrasterizer wrote, as ARGB32; a null picture and the reason when it wrote none.
inline QImage ReadRender(const QString &renderPath, QString *error)
{
    const QImage render(renderPath);
    if (render.isNull())
        *error = QStringLiteral("tmxrasterizer wrote no readable picture to ") + renderPath;
    return render.convertToFormat(QImage::Format_ARGB32);
}

// Renders a Tiled map (TMX or JSON) without smoothing, as ARGB32; a null picture and the reason
// on failure.
inline QImage RenderTiledMap(const QString &rasterizer, const QString &mapPath,
                             const QString &renderPath, QString *error)
{
    *error = RunTiledPrograms({{rasterizer, RasterizerArguments(mapPath, renderPath)}});
    return error->isEmpty() ? ReadRender(renderPath, error) : QImage();
}
