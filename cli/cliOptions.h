#pragma once

#include "settings/appSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tessellor {

// What one command line asks for, checked but not yet run.
struct TCliOptions
{
    QStringList Pictures; // one or more map pictures, in the order their chips are numbered
    std::optional<QString> Output;    // -o: one picture's sheet and map array, as "save all data"
    std::optional<QString> Sheet;     // --sheet: the (shared) chip sheet picture
    std::optional<QString> Map;       // --map: a file for one picture, a folder for several
    std::optional<QString> Tiled;     // --tiled: a .tmx for one picture, a folder for several
    std::optional<QString> BaseSheet; // --base-sheet: the chip sheet the run starts from
    int32_t BaseCount = -1;           // --base-count, or -1: count the base sheet's chips
    TAppSettings Settings{};          // the defaults with the options' changes
    int Jobs = 1;                     // --jobs: pictures decoded at once (default: the processors)
    bool Verify = false;
    bool Quiet = false;
    bool Help = false;
    bool Version = false;

    bool Several() const { return Pictures.size() > 1; }
};

// Parses arguments (the program's name first, as QCoreApplication::arguments() gives them) into
// options and checks everything that can be checked without reading a picture: option values,
// chip geometry, file names, the options several pictures need, and that --map and --tiled
// folders exist. False with the reason in error for a usage error. With --help or --version the
// rest is not checked.
bool ParseCliOptions(const QStringList &arguments, TCliOptions *options, QString *error);

// The text --help prints.
QString CliHelpText();

// Where the outputs for picture go when several pictures share one sheet: <base name>.bin (or .c
// with --c-source) in the --map folder, <base name>.tmx in the --tiled folder.
QString SharedMapPath(const TCliOptions &options, const QString &picture);
QString SharedTmxPath(const TCliOptions &options, const QString &picture);

// Every file the command writes, for OutputTargetsError, and in roles what each of them is (such
// as "the chip sheet of --sheet").
QStringList CliOutputTargets(const TCliOptions &options, QStringList *roles = nullptr);

// The map array files the command writes (without their attribute files).
QStringList CliMapArrayPaths(const TCliOptions &options);

// The chip sheet and map array files --verify reads back for a single picture.
struct TVerifyPaths
{
    QString SheetPath;
    QString MapPath;
};
TVerifyPaths SinglePictureVerifyPaths(const TCliOptions &options);

} // namespace tessellor
