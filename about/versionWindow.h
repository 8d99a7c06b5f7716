#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TVersionForm;
}

namespace tessellor {

// "BuildStatus Mar/15/2015 14:32:51" from a build date as __DATE__ gives it ("Mar 15 2015",
// "Mar  5 2015") and a time as __TIME__ gives it: the characters at positions 15 and 18, the
// blanks between month, day and year, become slashes; the day keeps its blank padding.
QString BuildStatusLine(const char *date, const char *time);

// The about box: icon, version texts of the executable, build date, copyright and the web and
// support mail links. Filled once when created; showing it again shows the same texts.
class TVersionForm : public QDialog
{
    Q_OBJECT

public:
    // exePath: the executable whose version texts it shows (ExePath).
    explicit TVersionForm(const QString &exePath, QWidget *parent = nullptr);
    ~TVersionForm() override;

    void FormCreate();
    void Label7Click();
    void Label8Click();
    void Button1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TVersionForm> ui;
    QString exePath;
};

extern TVersionForm *VersionForm;

} // namespace tessellor
