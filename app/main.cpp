#include "about/versionWindow.h"
#include "app/errorBox.h"
#include "app/mainControls.h"
#include "app/mainWindow.h"
#include "conversion/mapPicture.h"
#include "output/resultWindow.h"
#include "settings/fileNames.h"
#include "settings/settingWindow.h"
#include "settings/translations.h"
#include "settings/uiFont.h"

#include <QApplication>

#include <exception>

namespace {

// The standard error box under the program's name: what happened in Japanese, then the error's
// own text (often a library's English).
void ShowStandardError(const QString &text)
{
    tessellor::ShowStandardError(
        tessellor::MainForm,
        tessellor::FailureText(QCoreApplication::translate("Main", "An error ended the command."),
                               text));
}

// An error that leaves an event handler is shown, and the program goes on with the next event.
class TApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            ShowStandardError(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            ShowStandardError(QString());
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    // The window speaks Japanese whatever the desktop's language, Qt's own dialogs included.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    tessellor::InstallTranslations(QLocale());
    tessellor::AllowLargePictures();
    QApplication::setFont(tessellor::ChooseUiFont());
    tessellor::ScreenFitter screenFitter;
    app.installEventFilter(&screenFitter);

    using namespace tessellor;
    try {
        MainForm = new TMainForm;
        QApplication::setWindowIcon(MainForm->windowIcon());
        SettingForm = new TSettingForm(MainForm);
        VersionForm = new TVersionForm(ExePath, MainForm);
        resultForm = new TresultForm(MainForm);
        MainForm->show();
        // Pictures handed over by a file manager ("Open with", the desktop entry's %F) load as
        // if they had been dropped on the window. Their names keep their own bytes (Qt's
        // arguments() loses those that are not UTF-8); Qt has taken its own options out of argv.
        QStringList fileNames;
        for (int i = 1; i < argc; ++i)
            fileNames << FileNameFromBytes(QByteArray(argv[i]));
        if (!fileNames.isEmpty())
            MainForm->LoadDroppedFiles(fileNames);
        app.exec();
    } catch (const std::exception &error) {
        ShowStandardError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowStandardError(QString());
    }
    delete MainForm; // with it the three windows it owns
    SettingForm = nullptr;
    VersionForm = nullptr;
    resultForm = nullptr;
    return 0;
}
