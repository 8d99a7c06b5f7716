#pragma once

#include "conversion/chipSheet.h"
#include "conversion/metaTiles.h"
#include "settings/appSettings.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace tessellor {

class TOutputBatch;

// What a save writes from: the chip sheet, the map and the settings they are written under. The
// window hands the process-wide ones, the command-line tool its own.
struct TOutputSource
{
    TSheetToWrite Sheet;
    TMapToWrite Map;
    TAppSettings Settings;
    QString MapName; // the map picture's name without folder and extension (Tiled's layer)
    // With blocks on: the map's blocks in a table shared by several maps or started from a base
    // table. nullptr: the map array's writer cuts the map into blocks of its own.
    const TBlocksToWrite *Blocks = nullptr;
};

// One file an output writes, and what it is, for the question before replacing and for the
// refusal that names two outputs on one file: What is a noun ("chip sheet"), in English; a
// companion goes with the map array beside it ("the orientations of --map's map array").
struct TOutputTarget
{
    QString Path;
    const char *What;
    bool OfMapArray = false;
};
using TOutputTargets = std::vector<TOutputTarget>;
QStringList TargetPaths(const TOutputTargets &targets);

// Several maps sharing one chip sheet, as the command-line tool writes them: how a form is written
// once for all of them, once for each, or not at all.
enum class TSeveralMaps {
    Refused,    // one picture only
    Shared,     // one file for all the maps (the chip sheet, the tiles, the palette)
    PerPicture, // a file for each map in the folder given, named after its picture
};

// Every output of a save is one of these: its name, how the window's save command and the
// command-line tool ask for it, the files it writes and how it stages them into a save's batch.
// A new kind of output is its own file with its row, listed in OutputForms().
struct TOutputForm
{
    const char *Name; // short, as the command-line tool and its completion name it

    // The window's save command ("N3"), or nullptr for a form written only with another one;
    // its dialog's title and filter ("description|patterns|...") and default suffix.
    const char *ActionName = nullptr;
    const char *DialogTitle = nullptr;
    const char *FilterText = nullptr;
    QString (*DefaultSuffix)(const TAppSettings &settings) = nullptr; // nullptr: none

    // What it needs of a conversion: chips on the sheet, a map array covering the map's grid.
    bool NeedsChips = false;
    bool NeedsMap = false;

    // Why the form cannot be written under path (its extension names another kind of file), or
    // an empty text; nullptr: any name.
    QString (*NameRefusal)(const QString &path) = nullptr;
    // Every file it writes for path, for a map converted with mapFlips; none for a name it cannot
    // write under (its Stage says why).
    TOutputTargets (*Targets)(const QString &path, const TAppSettings &settings,
                              TFlipMode mapFlips) = nullptr;
    // Writes its files into batch, its report lines in batch.Report; false with the error.
    bool (*Stage)(TOutputBatch &batch, const QString &path, const TOutputSource &source,
                  QString *error) = nullptr;

    // Its option of the command-line tool: long name, one letter or 0, value name and the
    // description --help gives (English, translated in the context "Cli"); nullptr: none.
    const char *Option = nullptr;
    char ShortOption = 0;
    const char *ValueName = nullptr;
    const char *Description = nullptr;
    // Why the option cannot take value (with several pictures: several), or an empty text; said
    // before anything is converted. nullptr: any value.
    QString (*OptionRefusal)(const QString &value, bool several) = nullptr;
    // Rows that share one option (the same Option, the first of them giving its value name and
    // description) and one save command (the first's): the extension of the name given (such as
    // ".tmj") chooses the row, FormForName. A folder for several pictures takes the row whose
    // FolderWord the option FolderOption names (the first row's, which describes it), by default
    // the first row.
    const char *OptionExtension = nullptr;
    const char *FolderOption = nullptr;
    const char *FolderOptionDescription = nullptr;
    const char *FolderWord = nullptr;

    // With several maps on one sheet. A PerPicture form writes PictureFile(base name) in the
    // folder given; the Shared chip sheet gives the others its path (sheetPath),
    // beside which they may write files of their own for all maps (SharedTargets, StageShared).
    TSeveralMaps Several = TSeveralMaps::Refused;
    QString (*PictureFile)(const QString &baseName, const TAppSettings &settings) = nullptr;
    // The files it writes for a picture at path; nullptr: Targets.
    TOutputTargets (*PictureTargets)(const QString &path, const TAppSettings &settings,
                                     TFlipMode mapFlips) = nullptr;
    // Why the form cannot be written for several maps with the sheet at sheetPath (empty: no
    // sheet is written), or an empty text; nullptr: it can.
    QString (*SeveralRefusal)(const QString &sheetPath) = nullptr;
    TOutputTargets (*SharedTargets)(const QString &sheetPath,
                                    const TAppSettings &settings) = nullptr;
    bool (*StageShared)(TOutputBatch &batch, const QString &sheetPath, const TOutputSource &source,
                        QString *error) = nullptr;
    bool (*StagePerPicture)(TOutputBatch &batch, const QString &path, const QString &sheetPath,
                            const TOutputSource &source, QString *error) = nullptr;
};

// Every form, in the order a command writes them and its report lists them.
std::span<const TOutputForm *const> OutputForms();
// The form of that name, or nullptr.
const TOutputForm *OutputFormNamed(const QString &name);
// The rows that share form's option (form alone when it shares none), in the table's order.
std::vector<const TOutputForm *> FormsSharingOption(const TOutputForm &form);
// The row of those that writes path: the one whose OptionExtension path ends in (any case), else
// form itself.
const TOutputForm &FormForName(const TOutputForm &form, const QString &path);

// The forms of the window's commands and the command-line tool's options.
extern const TOutputForm AllDataForm;    // the chip sheet and the map array under one name
extern const TOutputForm ChipSheetForm;  // the chip sheet picture
extern const TOutputForm MapArrayForm;   // the map array file, with its orientations
extern const TOutputForm MapAttrForm;    // the orientations beside a binary map array
extern const TOutputForm BlockTableForm; // the block table beside a binary map array of blocks
extern const TOutputForm TiledMapForm;   // a Tiled map with its tileset and sheet
extern const TOutputForm TiledJsonForm;  // a Tiled JSON map, its tileset embedded or beside it
extern const TOutputForm TilesForm;      // the console tiles
extern const TOutputForm PaletteForm;    // their sub-palettes

// One save of form (the row of FormForName) under path from source: checks its targets
// (OutputTargetsError, against the map picture at pictureFile), stages every file into one batch
// and commits it. True with the report lines in report; false with the refusal or the writer's
// error, and then nothing was replaced.
bool SaveForm(const TOutputForm &form, const QString &path, const TOutputSource &source,
              const QString &pictureFile, QStringList *report, QString *error);

} // namespace tessellor
