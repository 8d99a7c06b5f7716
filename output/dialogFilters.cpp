#include "output/dialogFilters.h"

namespace tessellor {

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
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(fields[i], patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

} // namespace tessellor
