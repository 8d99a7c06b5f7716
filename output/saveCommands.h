#pragma once

class QFileDialog;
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

// Refuses with "データは変換されていません" while nothing is converted; otherwise runs dialog as a
// save dialog for the command (title, filters, default suffix, the name chosen last), writes the
// files and shows the report in resultForm, or the error in the standard error box. True when the
// files were written.
bool RunSaveCommand(QWidget *parent, QFileDialog *dialog, TSaveCommand command);

} // namespace tessellor
