/*
 * Picks the windows' font family. Tahoma is used when installed; otherwise the first of four IPA
 * Gothic names found, in the listed order; otherwise the first family Qt reports for Japanese
 * writing. If none is found, QFont() falls back to Qt's default family. The size is set to 8
 * points whatever family was chosen.
 */
#include "settings/uiFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace tessellor {

QFont ChooseUiFont()
{
    const QStringList families = QFontDatabase::families();
    QString family;
    if (families.contains(QLatin1String("Tahoma"))) {
        family = QStringLiteral("Tahoma");
    } else {
        // Debian's fonts-ipafont-gothic; the proportional cut reads better in menus and labels.
        const QString candidates[] = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                      QString::fromUtf8("IPAPゴシック"),
                                      QString::fromUtf8("IPAゴシック")};
        for (const QString &candidate : candidates) {
            if (families.contains(candidate)) {
                family = candidate;
                break;
            }
        }
        if (family.isEmpty())
            family = QFontDatabase::families(QFontDatabase::Japanese).value(0);
    }
    QFont font = family.isEmpty() ? QFont() : QFont(family);
    font.setPointSize(8);
    return font;
}

} // namespace tessellor
