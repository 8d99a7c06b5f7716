#include "output/saveCommands.h"

#include "conversion/chipSheet.h"
#include "conversion/mapPicture.h"
#include "output/chipSheetExport.h"
#include "output/dialogFilters.h"
#include "output/mapArrayFile.h"
#include "output/outputReport.h"
#include "output/resultWindow.h"
#include "output/saveAllData.h"
#include "output/tiledExport.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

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
    // Why the operation cannot write under a name, or empty; asked before anything is written.
    QString (*refusal)(const QString &path) = nullptr;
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

bool RunSaveDialog(QWidget *window, QFileDialog *dialog, bool converted,
                   const SaveCommandText &command)
{
    if (!converted) {
        QMessageBox::critical(window, QStringLiteral("Error"),
                              QString::fromUtf8("データは変換されていません"));
        return false;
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
    if (dialog->exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    LastChosenName = chosen.first();
    if (command.refusal) {
        if (const QString refusal = command.refusal(LastChosenName); !refusal.isEmpty()) {
            QMessageBox::critical(window, QString::fromLatin1(ProgramTitle), refusal);
            return false;
        }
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

// The picture writers choose the format by the extension: any other name would write nothing.
QString ChipSheetNameRefusal(const QString &path)
{
    if (IsPictureExtension(FileExtension(path)))
        return {};
    return QCoreApplication::translate("SaveCommands",
                                       "The map chips were not saved: \"%1\" does not end in "
                                       ".bmp, .jpg, .jpeg or .png, the extensions that choose the "
                                       "picture format.")
        .arg(QFileInfo(path).fileName());
}

// The map's layer takes the name of the picture it was cut from.
bool SaveTiledMap(const QString &path, QString *error)
{
    return ExportTiledMap(path, QFileInfo(SourceFileName).completeBaseName(), error);
}

} // namespace

bool RunSaveCommand(QWidget *parent, QFileDialog *dialog, TSaveCommand command)
{
    switch (command) {
    case TSaveCommand::ChipSheet:
        return RunSaveDialog(parent, dialog, ChipCount >= 1,
                             {"マップチップ保存", PictureFilterText,
                              DefaultPictureSuffix(AppSettings), ExportChipSheet,
                              ChipSheetNameRefusal});
    case TSaveCommand::MapArray:
        return RunSaveDialog(parent, dialog, !MapArray.empty(),
                             {"マップデータ保存", MapArrayFilterText,
                              DefaultMapArraySuffix(AppSettings), WriteMapArrayFile});
    case TSaveCommand::AllData:
        return RunSaveDialog(parent, dialog, ChipCount >= 1 && !MapArray.empty(),
                             {"データ保存", AllDataFilterText, QString(), SaveAllData});
    case TSaveCommand::TiledMap:
        return RunSaveDialog(
            parent, dialog, ChipCount >= 1 && !MapArray.empty(),
            {"Tiledマップ保存", TiledFilterText, QStringLiteral("tmx"), SaveTiledMap});
    }
    return false;
}

} // namespace tessellor
