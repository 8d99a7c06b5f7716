#pragma once

#include "settings/appSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tessellor {

struct TOutputForm;

// An output a command line asks for: the form and the name given to its option (a file, or for a
// form written once for each of several pictures, their folder).
struct TRequestedOutput
{
    const TOutputForm *Form;
    QString Path;
};

// What one command line asks for, checked but not yet run.
struct TCliOptions
{
    QStringList Pictures; // one or more map pictures, in the order their chips are numbered
    std::vector<TRequestedOutput> Outputs; // in the order of OutputForms()
    std::optional<QString> BaseSheet;      // --base-sheet: the chip sheet the run starts from
    int32_t BaseCount = -1;                // --base-count, or -1: count the base sheet's chips
    std::optional<QString> BaseBlocks;     // --base-blocks: the block table the run starts from
    TAppSettings Settings{};               // the defaults with the options' changes
    int Jobs = 1; // --jobs: pictures decoded at once (default: the processors)
    bool Verify = false;
    bool Quiet = false;
    bool Help = false;
    bool Version = false;

    bool Several() const { return Pictures.size() > 1; }
    // The name given to form's option, or nullptr when it was not asked for.
    const QString *Path(const TOutputForm &form) const;
};

// Parses arguments (the program's name first, as QCoreApplication::arguments() gives them) into
// options and checks everything that can be checked without reading a picture: option values,
// chip geometry, file names, the options several pictures need, and that --map and --tiled
// folders exist. False with the reason in error for a usage error. With --help or --version the
// rest is not checked.
bool ParseCliOptions(const QStringList &arguments, TCliOptions *options, QString *error);

// The text --help prints.
QString CliHelpText();

// Where form's file for picture goes when several pictures share one sheet: its PictureFile in
// the folder given, such as <base name>.bin (or .c with --c-source) in the --map folder; and the
// same for the map array and the Tiled map.
QString PicturePath(const TCliOptions &options, const TOutputForm &form, const QString &picture);
QString SharedMapPath(const TCliOptions &options, const QString &picture);
QString SharedTmxPath(const TCliOptions &options, const QString &picture);

// Every file the command writes, for OutputTargetsError, and in roles what each of them is (such
// as "the chip sheet of --sheet").
QStringList CliOutputTargets(const TCliOptions &options, QStringList *roles = nullptr);

// The map array files the command writes (without their attribute files).
QStringList CliMapArrayPaths(const TCliOptions &options);

// The files --verify reads back for a single picture: the chip sheet and the map array, and with
// console tiles the tiles and the palette (which are read instead of the sheet).
struct TVerifyPaths
{
    QString SheetPath;
    QString MapPath;
    QString TilesPath;
    QString PalettePath;
};
TVerifyPaths SinglePictureVerifyPaths(const TCliOptions &options);

} // namespace tessellor
