#include "output/saveCommands.h"

#include "conversion/chipSheet.h"
#include "conversion/mapPicture.h"
#include "output/chipSheetExport.h"
#include "output/dialogFilters.h"
#include "output/mapArrayFile.h"
#include "output/outputReport.h"
#include "output/outputTargets.h"
#include "output/resultWindow.h"
#include "output/saveAllData.h"
#include "output/tiledExport.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include <optional>

namespace tessellor {

namespace {

// The full name chosen last in SaveDialog1, offered again by the next command. Qt's dialog keeps
// only the typed text and rewrites its extension to the first name filter's, so the commands put
// the chosen name back themselves; it also reopens the dialog in that name's folder.
QString LastChosenName;

struct SaveCommandText
{
    const char *title;
    const char *filterText;
    QString defaultSuffix;
    bool (*operation)(const QString &path, QString *error);
    TSaveCommand kind;
    // Every file the operation writes under a name, the chosen one first.
    QStringList (*targets)(const QString &path);
    // What the command writes needs the whole map array (a stopped run's cannot be written).
    bool writesMapArray;
};

// The name offered for a command: the name chosen last, with the extension this command writes
// (a sheet saved as chips.png offers chips.bin to the map array), so that Return never replaces
// one kind of file with another.
QString OfferedName(const QString &defaultSuffix)
{
    if (LastChosenName.isEmpty() || defaultSuffix.isEmpty())
        return LastChosenName;
    return ReplaceExtension(LastChosenName, QLatin1Char('.') + defaultSuffix);
}

// The first cell of the loaded picture's grid that the map array lacks: a stopped run's, or one
// made before the chip size changed.
std::optional<QPoint> MissingCell()
{
    const TMapToWrite map = CurrentMap();
    for (int32_t r = 0; r < map.Rows; ++r) {
        const size_t have = size_t(r) < map.Map.size() ? map.Map[size_t(r)].size() : 0;
        if (have < size_t(map.Columns))
            return QPoint(int(have), r);
    }
    return std::nullopt;
}

bool RunSaveDialog(QWidget *window, QFileDialog *dialog, bool converted,
                   const SaveCommandText &command)
{
    if (!converted) {
        QMessageBox::critical(window, QStringLiteral("Error"),
                              QString::fromUtf8("データは変換されていません"));
        return false;
    }
    // Said before a name is asked for: the writer would refuse it only after the dialog.
    if (command.writesMapArray) {
        if (const std::optional<QPoint> cell = MissingCell()) {
            const TMapToWrite map = CurrentMap();
            QMessageBox::critical(
                window, QString::fromLatin1(ProgramTitle),
                QCoreApplication::translate(
                    "SaveCommands",
                    "The map array cannot be saved: it lacks cell (%1, %2) of the %3 x %4 cells of "
                    "the map, because the conversion was stopped or the chip size was changed "
                    "after it. Convert the map again to save it. The map chips can still be saved "
                    "alone (チップデータ保存).")
                    .arg(cell->x())
                    .arg(cell->y())
                    .arg(map.Columns)
                    .arg(map.Rows));
            return false;
        }
    }
    if (!dialog)
        return false;
    dialog->setWindowTitle(QString::fromUtf8(command.title));
    const QStringList filters = NameFiltersFromFilterText(QString::fromUtf8(command.filterText));
    dialog->setNameFilters(filters);
    if (!filters.isEmpty())
        dialog->selectNameFilter(filters.first());
    dialog->setDefaultSuffix(command.defaultSuffix);
    if (const QString offered = OfferedName(command.defaultSuffix); !offered.isEmpty())
        dialog->selectFile(offered);
    // A name the command refuses (or files that may not be written, such as the loaded
    // picture) is not asked about: the refusal comes once the dialog is closed.
    auto *saveDialog = qobject_cast<TSaveDialog *>(dialog);
    if (saveDialog)
        saveDialog->Targets = [&command](const QString &path) {
            if (!SaveNameRefusal(command.kind, path).isEmpty())
                return QStringList();
            const QStringList targets = command.targets(path);
            return OutputTargetsError(targets, SourceFileName).isEmpty() ? targets : QStringList();
        };
    const int answer = dialog->exec();
    if (saveDialog)
        saveDialog->Targets = nullptr;
    if (answer != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    LastChosenName = chosen.first();
    if (const QString refusal = SaveNameRefusal(command.kind, LastChosenName); !refusal.isEmpty()) {
        QMessageBox::critical(window, QString::fromLatin1(ProgramTitle), refusal);
        return false;
    }

    OutputReport.clear();
    QString error;
    if (command.operation(LastChosenName, &error)) {
        if (!resultForm)
            resultForm = new TresultForm(window);
        resultForm->exec();
        return true;
    }
    if (!error.isEmpty())
        QMessageBox::critical(window, QString::fromLatin1(ProgramTitle), error);
    return false;
}

QStringList ChipSheetTargets(const QString &path)
{
    return {path};
}

QStringList MapArrayTargets(const QString &path)
{
    return MapArrayFileTargets(path);
}

QStringList AllDataTargets(const QString &path)
{
    const TSaveAllPaths paths = SaveAllDataPaths(path, AppSettings);
    const QStringList targets = QStringList{paths.SheetPath} + MapArrayFileTargets(paths.MapPath);
    // The chosen name first, as the question lists them.
    QStringList ordered{path};
    for (const QString &target : targets) {
        if (target != path)
            ordered << target;
    }
    return ordered;
}

QStringList TiledTargets(const QString &path)
{
    // A name not ending in ".tmx" is refused by the export itself.
    if (FileExtension(path) != QLatin1String(".tmx"))
        return {};
    const TTiledPaths paths = TiledMapPaths(path);
    return {paths.TmxPath, paths.TsxPath, paths.PngPath};
}

// The map's layer takes the name of the picture it was cut from.
bool SaveTiledMap(const QString &path, QString *error)
{
    return ExportTiledMap(path, QFileInfo(SourceFileName).completeBaseName(), error);
}

} // namespace

TSaveDialog::TSaveDialog(QWidget *parent)
    : QFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setOption(QFileDialog::DontUseNativeDialog);
    // Asked in accept(), about every file at once.
    setOption(QFileDialog::DontConfirmOverwrite);
}

void TSaveDialog::accept()
{
    PreferTypedName(this);
    const QStringList chosen = selectedFiles();
    // A folder is opened by Qt's own accept(); ".." goes up.
    const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (chosen.size() == 1 && !chosen.first().isEmpty() && !QFileInfo(chosen.first()).isDir() &&
        !(edit && edit->text() == QLatin1String(".."))) {
        const QStringList targets = Targets ? Targets(chosen.first()) : chosen;
        if (!ConfirmReplacing(this, targets))
            return;
    }
    QFileDialog::accept();
}

bool ConfirmReplacing(QWidget *parent, const QStringList &targets)
{
    QStringList existing;
    for (const QString &target : targets) {
        const QFileInfo info(target);
        if (info.exists() || info.isSymLink())
            existing << target;
    }
    if (existing.isEmpty())
        return true;
    // The files of one save lie side by side: their folder once, then their names.
    const QString folder = QFileInfo(existing.first()).absolutePath();
    QStringList names;
    for (const QString &path : std::as_const(existing)) {
        const QFileInfo info(path);
        names << QStringLiteral("  ") + (info.absolutePath() == folder
                                             ? info.fileName()
                                             : QDir::toNativeSeparators(path));
    }
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(ProgramTitle),
                    QCoreApplication::translate(
                        "SaveCommands",
                        "These files already exist in %1 and will be replaced:\n\n%2\n\nReplace "
                        "them?")
                        .arg(QDir::toNativeSeparators(folder), names.join(QLatin1Char('\n'))),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("ReplaceQuestion"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool MapArrayCanBeSaved()
{
    return !MapArray.empty() && !MissingCell();
}

QString SaveNameRefusal(TSaveCommand command, const QString &path)
{
    const QString extension = FileExtension(path);
    const QString name = QFileInfo(path).fileName();
    switch (command) {
    case TSaveCommand::ChipSheet:
        // The picture writers choose the format by the extension: any other name writes nothing.
        if (IsPictureExtension(extension))
            return {};
        return QCoreApplication::translate(
                   "SaveCommands",
                   "The map chips were not saved: \"%1\" does not end in .bmp, .jpg, .jpeg or "
                   ".png, the extensions that choose the picture format.")
            .arg(name);
    case TSaveCommand::MapArray:
        // Map data under a picture's name would replace a chip sheet, and no viewer could open it.
        if (!IsPictureExtension(extension))
            return {};
        return QCoreApplication::translate(
                   "SaveCommands",
                   "The map array was not saved: \"%1\" ends in %2, the extension of a picture. "
                   "Name the map array file with .bin for the binary form, or with .c or .cpp for "
                   "C source.")
            .arg(name, extension);
    case TSaveCommand::AllData:
        // The name chooses both files: any other extension would be a binary map array under a
        // name that promises something else (a .txt that is no text).
        if (extension.isEmpty() || IsPictureExtension(extension) ||
            extension == QLatin1String(".bin") || extension == QLatin1String(".c") ||
            extension == QLatin1String(".cpp"))
            return {};
        return QCoreApplication::translate(
                   "SaveCommands",
                   "The data was not saved: \"%1\" ends in %2, which names neither a picture nor "
                   "a map array. Name it with .bmp, .jpg, .jpeg or .png (the map array is written "
                   "beside it), with .bin, .c or .cpp (the map chips are written beside it), or "
                   "without an extension (a binary map array).")
            .arg(name, extension);
    case TSaveCommand::TiledMap:
        return {};
    }
    return {};
}

bool RunSaveCommand(QWidget *parent, QFileDialog *dialog, TSaveCommand command)
{
    switch (command) {
    case TSaveCommand::ChipSheet:
        return RunSaveDialog(parent, dialog, ChipCount >= 1,
                             {"マップチップ保存", PictureFilterText,
                              DefaultPictureSuffix(AppSettings), ExportChipSheet, command,
                              ChipSheetTargets, false});
    case TSaveCommand::MapArray:
        return RunSaveDialog(parent, dialog, !MapArray.empty(),
                             {"マップデータ保存", MapArrayFilterText,
                              DefaultMapArraySuffix(AppSettings), WriteMapArrayFile, command,
                              MapArrayTargets, true});
    case TSaveCommand::AllData:
        return RunSaveDialog(parent, dialog, ChipCount >= 1 && !MapArray.empty(),
                             {"データ保存", AllDataFilterText, QString(), SaveAllData, command,
                              AllDataTargets, true});
    case TSaveCommand::TiledMap:
        return RunSaveDialog(parent, dialog, ChipCount >= 1 && !MapArray.empty(),
                             {"Tiledマップ保存", TiledFilterText, QStringLiteral("tmx"),
                              SaveTiledMap, command, TiledTargets, true});
    }
    return false;
}

} // namespace tessellor
