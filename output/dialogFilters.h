#pragma once

#include <QString>
#include <QStringList>

namespace tessellor {

// Turns a filter text of the form "description|patterns|description|patterns" into the name
// filters of QFileDialog; "*.*" becomes "*" so that "all files" also shows names without a dot.
QStringList NameFiltersFromFilterText(const QString &filterText);

} // namespace tessellor
