/*
 * Turns the program's filter texts into QFileDialog name filters, and makes an open file dialog
 * take the name typed in its box over a list selection that no longer matches it.
 */
#include "output/dialogFilters.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace tessellor {

// Reads the fields in pairs; an odd last field is dropped. Example: "Pictures|*.png;
// *.bmp|All|*.*" gives "Pictures (*.png *.bmp)" and "All (*)".
QStringList NameFiltersFromFilterText(const QString &filterText)
{
    QStringList filters;
    const QStringList fields = filterText.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        QStringList patterns = fields[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Patterns that were only spaces are dropped; a description left with none gets "*".
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(fields[i], patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

// Does nothing unless the dialog's name box and list are found by their object names, the list has
// a selection model and the box holds a name.
void PreferTypedName(QFileDialog *dialog)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    if (!edit || !list || !list->selectionModel() || edit->text().isEmpty())
        return;
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The box shows a selection as its name, or several as "a" "b".
    QStringList names;
    for (const QModelIndex &row : rows)
        names << row.data().toString();
    const QString typed = edit->text();
    if (names.size() == 1
            ? typed == names.first()
            : typed == QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"'))
        return;
    // Clearing the selection can change the box's text, so the typed name is put back.
    list->selectionModel()->clear();
    if (edit->text() != typed)
        edit->setText(typed);
}

} // namespace tessellor
