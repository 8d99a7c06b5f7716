#pragma once

#include <QLocale>

namespace tessellor {

// Installs Qt's own translation (standard dialogs and buttons, the command-line parser) and the
// program's for locale, when they exist. English needs none: it is the texts' own language.
void InstallTranslations(const QLocale &locale);

} // namespace tessellor
