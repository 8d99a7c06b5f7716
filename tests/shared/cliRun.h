#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What a run of the built tessellor-cli (TESSELLOR_CLI) gave; exit code -1 when it did not end
// normally within two minutes.
struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline CliResult RunCli(const QStringList &arguments, const QString &workingDirectory = {})
{
    QProcess process;
    process.setProgram(QStringLiteral(TESSELLOR_CLI));
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start();
    CliResult result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
