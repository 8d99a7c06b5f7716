#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tessellor {

struct TOutputForm;
struct TOutputSource;

// What the window's saves write from: the process-wide chip sheet, map array and settings, and
// the loaded picture's name for the map's.
TOutputSource WindowOutputSource();

// One save of the window: form under path from WindowOutputSource(), checked against the loaded
// picture, all its files or none, its report lines appended to OutputReport. False with the
// refusal or the writer's error (empty for a picture name that chooses no format).
bool SaveWindowOutput(const TOutputForm &form, const QString &path, QString *error = nullptr);

// The window's outputs by their own names: the chip sheet picture (BMP, JPEG or PNG by the
// extension, whole or cut to its used rows), the map array file (C source for ".c"/".cpp", binary
// otherwise, with its orientations), both under one name ("全データ保存"), and a Tiled map with its
// tileset and sheet, its layer named after the loaded picture.
bool ExportChipSheet(const QString &path, QString *error = nullptr);
bool WriteMapArrayFile(const QString &path, QString *error = nullptr);
bool SaveAllData(const QString &path, QString *error = nullptr);
bool ExportTiledMap(const QString &tmxPath, QString *error = nullptr);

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

// The save command of form ("チップデータ保存" and the others): refuses with
// "データは変換されていません" while nothing it needs is converted, and with the cell the map array
// lacks when the form writes it after a stopped run; otherwise runs dialog as a save dialog for the
// form (its title, filters and default suffix, the name chosen last), refuses a name the form
// cannot write under, writes the files and shows the report in resultForm, or the error in the
// standard error box. True when the files were written.
bool RunSaveCommand(QWidget *parent, QFileDialog *dialog, const TOutputForm &form);

} // namespace tessellor
