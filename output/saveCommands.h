#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tessellor {

// The caption of the window's error boxes: the program's name as the user knows it.
inline constexpr const char *ProgramTitle = "Tessellor";

// The window's four save commands.
enum class TSaveCommand {
    ChipSheet, // "マップチップ保存"
    MapArray,  // "マップデータ保存"
    AllData,   // "データ保存", the tool button
    TiledMap,  // "Tiledマップ保存"
};

// The window's save dialog. A save may write files the user did not name (the ".att" beside a
// map array, the other file of "全データ保存"): before it closes, the dialog asks once about every
// file the chosen name would replace, in place of Qt's own question, which knows only that name.
// No keeps the dialog open for another name.
class TSaveDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit TSaveDialog(QWidget *parent = nullptr);

    // The files a save under the chosen name writes, set by the command that runs the dialog;
    // an empty list for a name the command refuses once the dialog has closed. Unset: the
    // chosen name alone.
    std::function<QStringList(const QString &path)> Targets;

    void accept() override;
};

// Asks whether to replace those of targets that exist (one question naming all of them), with No
// as the default; true when none exists or the answer is Yes.
bool ConfirmReplacing(QWidget *parent, const QStringList &targets);

// Whether the last conversion's map array covers the grid of the loaded picture. A stopped run
// leaves it short, and then no save can write it.
bool MapArrayCanBeSaved();

// Refuses with "データは変換されていません" while nothing is converted, and with the cell the map
// array lacks when a command that writes it follows a stopped run; otherwise runs dialog as a
// save dialog for the command (title, filters, default suffix, the name chosen last), refuses a
// name the command cannot write under, writes the files and shows the report in resultForm, or the
// error in the standard error box. True when the files were written.
bool RunSaveCommand(QWidget *parent, QFileDialog *dialog, TSaveCommand command);

// Why a command cannot write under path (the extension names the wrong kind of file), or an
// empty text. Asked once the dialog has closed, before anything is written.
QString SaveNameRefusal(TSaveCommand command, const QString &path);

} // namespace tessellor
