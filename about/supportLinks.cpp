/*
 * Builds the about box's link targets: the web and support mail addresses from build settings, the
 * dated support subject, the mailto URL that joins them, and the help page's path.
 */
#include "about/supportLinks.h"

namespace tessellor {

QString MakerWebAddress()
{
    return QStringLiteral(TESSELLOR_MAKER_WEB_ADDRESS);
}

QString SupportMailAddress()
{
    return QStringLiteral(TESSELLOR_SUPPORT_MAIL_ADDRESS);
}

QString SupportMailSubject(QDate date)
{
    return QStringLiteral("Orrerybox2 Support(%1/%2/%3)")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day());
}

QUrl SupportMailUrl(const QString &address, QDate date)
{
    // "@" stays readable; everything else outside the unreserved set is encoded.
    const QByteArray url = "mailto:" + QUrl::toPercentEncoding(address, "@") +
                           "?subject=" + QUrl::toPercentEncoding(SupportMailSubject(date));
    // Strict mode parses the already percent-encoded bytes without correcting them.
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

QString HelpFilePath(const QString &exeDir)
{
    return exeDir + QStringLiteral("help/Tessellor.html");
}

} // namespace tessellor
