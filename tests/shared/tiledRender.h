#pragma once

// Tiled's own renderer, to hold exported maps against their pictures.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

// The path of tmxrasterizer (Debian package "tiled"), or empty when it is not installed.
inline QString TmxRasterizer()
{
    return QStandardPaths::findExecutable(QStringLiteral("tmxrasterizer"));
}

// Renders a Tiled map without smoothing, as ARGB32; a null picture and the reason on failure.
inline QImage RenderTiledMap(const QString &rasterizer, const QString &tmxPath,
                             const QString &renderPath, QString *error)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(rasterizer, {QStringLiteral("--no-smoothing"), tmxPath, renderPath});
    if (!process.waitForFinished(60000)) {
        *error = process.errorString();
        return QImage();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QString::fromLocal8Bit(process.readAllStandardError());
        return QImage();
    }
    const QImage render(renderPath);
    if (render.isNull())
        *error = QStringLiteral("tmxrasterizer wrote no readable picture to ") + renderPath;
    return render.convertToFormat(QImage::Format_ARGB32);
}
