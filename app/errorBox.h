#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tessellor {

// The window's boxes. Each carries the program's name as its title, which only errorBox.cpp
// spells out.

// A message box under the program's name over parent, for its caller to set up and run.
class TProgramBox : public QMessageBox
{
public:
    TProgramBox(Icon icon, const QString &text, StandardButtons buttons, QWidget *parent);
};

// The standard error box: an error icon, the program's name and the text.
void ShowStandardError(QWidget *parent, const QString &text);
// A warning the user only acknowledges.
void ShowWarning(QWidget *parent, const QString &text);
// A yes/no question whose safe answer, No, is the default; true for Yes.
bool AskSafely(QWidget *parent, const QString &text);

// A sentence saying what failed, then the reader's own words (when it has any).
QString FailureText(const QString &what, const QString &detail);

} // namespace tessellor
