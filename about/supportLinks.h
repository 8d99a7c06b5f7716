#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

namespace tessellor {

// Build settings (CMake cache variables MakerWebAddress and SupportMailAddress).
QString MakerWebAddress();
QString SupportMailAddress();

// "Orrerybox2 Support(2015/3/5)": year, month and day without padding.
QString SupportMailSubject(QDate date);

// mailto: URL to `address` with the support subject of `date`, both percent-encoded, so that no
// character of the address can add headers or cut the subject short.
QUrl SupportMailUrl(const QString &address, QDate date);

// The help page beside the executable; `exeDir` ends in "/".
QString HelpFilePath(const QString &exeDir);

} // namespace tessellor
