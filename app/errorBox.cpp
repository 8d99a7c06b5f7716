/*
 * Message boxes titled with the program's name. Three helpers run a box at once, TProgramBox lets
 * the caller set a box up before running it, and FailureText joins a failure sentence to its
 * detail.
 */
#include "app/errorBox.h"

namespace tessellor {

namespace {

// The program's name as the user knows it.
constexpr char ProgramTitle[] = "Tessellor";

QString Title()
{
    return QString::fromLatin1(ProgramTitle);
}

} // namespace

TProgramBox::TProgramBox(Icon icon, const QString &text, StandardButtons buttons, QWidget *parent)
    : QMessageBox(icon, Title(), text, buttons, parent)
{}

void ShowStandardError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, Title(), text);
}

void ShowWarning(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, Title(), text);
}

bool AskSafely(QWidget *parent, const QString &text)
{
    TProgramBox box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, parent);
    // With No as the default, pressing Enter declines.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString FailureText(const QString &what, const QString &detail)
{
    // An empty detail adds no blank lines.
    return detail.isEmpty() ? what : what + QStringLiteral("\n\n") + detail;
}

} // namespace tessellor
