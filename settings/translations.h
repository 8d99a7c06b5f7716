#pragma once

#include <QLocale>

namespace tessellor {

// Installs Qt's own translation (standard dialogs and buttons, the command-line parser) and the
// program's for locale, when they exist. English needs none: it is the texts' own language.
void InstallTranslations(const QLocale &locale);

// The locale a command-line program speaks in: the system's, except that the C locale (C, POSIX,
// C.UTF-8 and the like, from LC_ALL, LC_MESSAGES or LANG, the first that is set) is English
// whatever LANGUAGE asks, as scripts that set it expect.
QLocale MessagesLocale();

} // namespace tessellor
