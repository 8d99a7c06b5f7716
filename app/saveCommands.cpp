#include "app/saveCommands.h"

#include "app/errorBox.h"

#include "conversion/chipSheet.h"
#include "conversion/mapPicture.h"
#include "output/dialogFilters.h"
#include "output/outputForms.h"
#include "output/outputReport.h"
#include "output/outputTargets.h"
#include "output/resultWindow.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>
#include <optional>

namespace tessellor {

namespace {

// The full name chosen last in SaveDialog1, offered again by the next command. Qt's dialog keeps
// only the typed text and rewrites its extension to the first name filter's, so the commands put
// the chosen name back themselves; it also reopens the dialog in that name's folder.
QString LastChosenName;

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

// The files a save of form under path writes, for the question before replacing: none for a name
// the form refuses, or for files that may not be written (such as the loaded picture), whose
// refusal comes once the dialog is closed.
QStringList QuestionTargets(const TOutputForm &command, const QString &path)
{
    const TOutputForm &form = FormForName(command, path); // a .tmj name is a Tiled JSON map's
    if (form.NameRefusal && !form.NameRefusal(path).isEmpty())
        return {};
    QStringList targets = TargetPaths(form.Targets(path, AppSettings, MapFlipMode));
    if (!OutputTargetsError(targets, SourceFileName).isEmpty())
        return {};
    // The chosen name first, as the question lists them.
    std::stable_partition(targets.begin(), targets.end(),
                          [&](const QString &target) { return target == path; });
    return targets;
}

} // namespace

TOutputSource WindowOutputSource()
{
    return {CurrentSheet(), CurrentMap(), AppSettings,
            QFileInfo(SourceFileName).completeBaseName()};
}

bool SaveWindowOutput(const TOutputForm &form, const QString &path, QString *error)
{
    QStringList report;
    if (!SaveForm(form, path, WindowOutputSource(), SourceFileName, &report, error))
        return false;
    OutputReport << report;
    return true;
}

bool ExportChipSheet(const QString &path, QString *error)
{
    return SaveWindowOutput(ChipSheetForm, path, error);
}

bool WriteMapArrayFile(const QString &path, QString *error)
{
    return SaveWindowOutput(MapArrayForm, path, error);
}

bool SaveAllData(const QString &path, QString *error)
{
    return SaveWindowOutput(AllDataForm, path, error);
}

bool ExportTiledMap(const QString &tmxPath, QString *error)
{
    return SaveWindowOutput(TiledMapForm, tmxPath, error);
}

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
    TProgramBox box(QMessageBox::Warning,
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

bool RunSaveCommand(QWidget *window, QFileDialog *dialog, const TOutputForm &form)
{
    if ((form.NeedsChips && ChipCount < 1) || (form.NeedsMap && MapArray.empty())) {
        QMessageBox::critical(window, QStringLiteral("Error"),
                              QString::fromUtf8("データは変換されていません"));
        return false;
    }
    // Said before a name is asked for: the writer would refuse it only after the dialog.
    if (form.NeedsMap) {
        if (const std::optional<QPoint> cell = MissingCell()) {
            const TMapToWrite map = CurrentMap();
            ShowStandardError(
                window,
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
    dialog->setWindowTitle(QString::fromUtf8(form.DialogTitle));
    const QStringList filters = NameFiltersFromFilterText(QString::fromUtf8(form.FilterText));
    dialog->setNameFilters(filters);
    if (!filters.isEmpty())
        dialog->selectNameFilter(filters.first());
    const QString defaultSuffix = form.DefaultSuffix ? form.DefaultSuffix(AppSettings) : QString();
    dialog->setDefaultSuffix(defaultSuffix);
    if (const QString offered = OfferedName(defaultSuffix); !offered.isEmpty())
        dialog->selectFile(offered);
    auto *saveDialog = qobject_cast<TSaveDialog *>(dialog);
    if (saveDialog)
        saveDialog->Targets = [&form](const QString &path) { return QuestionTargets(form, path); };
    const int answer = dialog->exec();
    if (saveDialog)
        saveDialog->Targets = nullptr;
    if (answer != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    LastChosenName = chosen.first();
    if (form.NameRefusal) {
        if (const QString refusal = form.NameRefusal(LastChosenName); !refusal.isEmpty()) {
            ShowStandardError(window, refusal);
            return false;
        }
    }

    OutputReport.clear();
    QString error;
    if (SaveWindowOutput(form, LastChosenName, &error)) {
        if (!resultForm)
            resultForm = new TresultForm(window);
        resultForm->exec();
        return true;
    }
    if (!error.isEmpty())
        ShowStandardError(window, error);
    return false;
}

} // namespace tessellor
