/*
 * Tests the about box, the support mail link and the help command: build-status and mail-subject
 * texts, mail URL encoding, the help page path, the version box's texts and layout, its links, and
 * what F1 says when the page or an opener is missing. For the whole run, URL handlers for http,
 * https, mailto and file are routed to a recorder, so no link reaches the real desktop. Message
 * boxes are answered by a timer that polls for the active modal widget.
 */
#include "about/fileVersionInfo.h"
#include "about/supportLinks.h"
#include "about/versionWindow.h"
#include "app/mainWindow.h"
#include "settings/translations.h"
#include "testMain.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <functional>

using namespace tessellor;

// Stands in for the desktop's browser, mail program and help viewer.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Every URL handed over for a routed scheme, in the order opened. init empties it before each
    // test.
    QList<QUrl> urls;

public slots:
    // setUrlHandler invokes this slot by the name "open", so the two names must stay the same.
    void open(const QUrl &url) { urls.append(url); }
};

class TestAboutBox : public QObject
{
    Q_OBJECT

private:
    UrlRecorder recorder;

    // Finds a child widget by object name and type. A missing child aborts the whole run through
    // qFatal, because every check after it would dereference a null pointer.
    template <typename T> T *Child(QWidget *form, const char *name)
    {
        T *child = form->findChild<T *>(QLatin1String(name));
        if (!child)
            qFatal("no child %s", name);
        return child;
    }
    QString Text(QWidget *form, const char *name) { return Child<QLabel>(form, name)->text(); }

    // What the box the command shows says (closed at once), or an empty text when it shows none.
    QString HelpBoxAfter(const std::function<void()> &command)
    {
        QString text;
        QTimer answering;
        connect(&answering, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
            }
        });
        // The timer is started before command runs, because a modal box blocks inside command and
        // only its nested event loop can fire the timer. Every 5 ms the timer reads and accepts
        // whatever QMessageBox is modal. If no box appears, text stays empty.
        answering.start(5);
        command();
        return text;
    }

private slots:
    void initTestCase()
    {
        // As the program starts: the texts it adds through the translation file read Japanese.
        InstallTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
        // Routes these four schemes so that links, mail and the help page all land in
        // recorder.urls.
        for (const char *scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    }
    void cleanupTestCase()
    {
        // Removes the routing once the run ends.
        for (const char *scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    void init() { recorder.urls.clear(); }

    void buildStatusLine_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<QString>("line");
        // The date text has the form "Mmm dd yyyy" and becomes month/day/year, keeping the blank
        // that pads the day: "Mar  5 2015" gives "Mar/ 5/2015".
        QTest::newRow("day below 10 keeps its blank")
            << QByteArray("Mar  5 2015") << QByteArray("09:05:01")
            << "BuildStatus Mar/ 5/2015 09:05:01";
        QTest::newRow("two-digit day") << QByteArray("Mar 15 2015") << QByteArray("14:32:51")
                                       << "BuildStatus Mar/15/2015 14:32:51";
        QTest::newRow("year end") << QByteArray("Dec 31 2024") << QByteArray("23:59:59")
                                  << "BuildStatus Dec/31/2024 23:59:59";
        // A date too short to split is kept as it is, and an empty time still leaves the blank
        // that separates it.
        QTest::newRow("short text is left as it is")
            << QByteArray("?") << QByteArray("") << "BuildStatus ? ";
    }
    void buildStatusLine()
    {
        QFETCH(QByteArray, date);
        QFETCH(QByteArray, time);
        QFETCH(QString, line);
        QCOMPARE(BuildStatusLine(date.constData(), time.constData()), line);
    }

    void mailSubject_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("subject");
        // The subject puts year/month/day in parentheses with no leading zeros: 5 March 2015 gives
        // "(2015/3/5)".
        QTest::newRow("no leading zeros") << QDate(2015, 3, 5) << "Orrerybox2 Support(2015/3/5)";
        QTest::newRow("two digits") << QDate(2015, 12, 31) << "Orrerybox2 Support(2015/12/31)";
        QTest::newRow("new year") << QDate(2025, 1, 1) << "Orrerybox2 Support(2025/1/1)";
    }
    void mailSubject()
    {
        QFETCH(QDate, date);
        QFETCH(QString, subject);
        QCOMPARE(SupportMailSubject(date), subject);

        // The address becomes the mailto URL's path. The subject must come back unchanged as the
        // fully decoded "subject" query item.
        const QUrl url = SupportMailUrl(QStringLiteral("support@brindlecote.example"), date);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("support@brindlecote.example"));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 subject);
    }

    void mailUrlIsEncoded()
    {
        // The blank, parentheses and slashes in the subject are percent-encoded as %20, %28, %2F
        // and %29.
        QCOMPARE(SupportMailUrl(QStringLiteral("support@brindlecote.example"), QDate(2015, 3, 5))
                     .toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:support@brindlecote.example"
                                "?subject=Orrerybox2%20Support%282015%2F3%2F5%29"));

        // An odd address can neither add a header nor replace the subject.
        const QString odd = QStringLiteral("a b?cc=x@evil.example&subject=hi#@example");
        // The address contains '?', '&', '=' and '#', yet all of it must stay in the path. There
        // must be no fragment and exactly one query item, the real subject.
        const QUrl url = SupportMailUrl(odd, QDate(2015, 3, 5));
        QVERIFY(url.isValid());
        QCOMPARE(url.path(QUrl::FullyDecoded), odd);
        QCOMPARE(url.fragment(), QString());
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems().size(), 1);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Orrerybox2 Support(2015/3/5)"));
    }

    void helpPath()
    {
        // The folder passed must already end in '/'. The result appends help/Tessellor.html, and
        // non-ASCII folder names pass through unchanged.
        QCOMPARE(HelpFilePath(QStringLiteral("/opt/tessellor/")),
                 QStringLiteral("/opt/tessellor/help/Tessellor.html"));
        QCOMPARE(HelpFilePath(QStringLiteral("/")), QStringLiteral("/help/Tessellor.html"));
        QCOMPARE(HelpFilePath(QStringLiteral("/home/利用者/ツール/")),
                 QStringLiteral("/home/利用者/ツール/help/Tessellor.html"));
    }

    // The build copies the help page beside the executable, where the program looks for it.
    void helpPageBesideBuiltExecutable()
    {
        // TESSELLOR_EXE_DIR comes from the build. The '/' is added because HelpFilePath expects
        // the folder to end in one.
        QVERIFY(QFile::exists(HelpFilePath(QStringLiteral(TESSELLOR_EXE_DIR "/"))));
    }

    void aboutBoxShowsVersionTexts()
    {
        TVersionForm form(QStringLiteral(TESSELLOR_EXECUTABLE));
        // The title is the translated text, so this check relies on the catalogue that
        // initTestCase installs.
        QCOMPARE(form.windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(form.size(), QSize(335, 213));
        // Equal minimum and maximum sizes keep the box from being resized.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(Text(&form, "Label2"), QStringLiteral("Orrerybox2"));
        QCOMPARE(Text(&form, "Label3"), QStringLiteral("Version 1.0.0.0"));
        QCOMPARE(Text(&form, "Label4"), QStringLiteral("File Version 1.0.0.0"));
        // The build time is not known in advance, so only the line's shape is checked. The day
        // field begins with a blank or a digit from 1 to 3.
        QVERIFY(QRegularExpression(
                    QStringLiteral(R"(^BuildStatus [A-Z][a-z]{2}/[ 1-3]\d/\d{4} \d\d:\d\d:\d\d$)"))
                    .match(Text(&form, "Label5"))
                    .hasMatch());
        const QString copyright =
            ReadFileVersionInfo(QStringLiteral(TESSELLOR_EXECUTABLE)).LegalCopyright;
        QVERIFY(!copyright.isEmpty());
        QCOMPARE(Text(&form, "Label6"), copyright + QStringLiteral("\nAll Rights Reserved."));
        QCOMPARE(Text(&form, "Label7"), MakerWebAddress());
        QCOMPARE(Text(&form, "Label8"), QStringLiteral("Mail to Brindlecote"));
        QCOMPARE(Child<QPushButton>(&form, "Button1")->text(), QStringLiteral("OK"));
        QCOMPARE(Child<QLabel>(&form, "Image1")->pixmap().size(), QSize(64, 64));
    }

    // The license line sits right-aligned beside "All Rights Reserved.", clear of that text, of
    // the copyright line above and of the web link below.
    void licenseLine()
    {
        TVersionForm form(QStringLiteral(TESSELLOR_EXECUTABLE));
        const QLabel *license = Child<QLabel>(&form, "Label9");
        QCOMPARE(license->text(), QStringLiteral("MITライセンス"));
        const QLabel *copyright = Child<QLabel>(&form, "Label6");
        const QStringList lines = copyright->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        // The label is right-aligned, so its text starts at the right edge plus one minus the
        // text's width. The checks below need that left edge of the text, not the left edge of the
        // label.
        const int textLeft = license->geometry().right() + 1 -
                             license->fontMetrics().horizontalAdvance(license->text());
        QVERIFY(textLeft > license->geometry().left());
        // Keeps at least an 8-pixel margin from the form's right side.
        QVERIFY(license->geometry().right() <= form.width() - 8);
        QVERIFY2(copyright->x() + copyright->fontMetrics().horizontalAdvance(lines[1]) < textLeft,
                 "the license line runs into \"All Rights Reserved.\"");
        QVERIFY(license->geometry().top() >= copyright->y() + copyright->height() / 2);
        QVERIFY(license->geometry().bottom() < Child<QLabel>(&form, "Label7")->y());
    }

    void aboutBoxWithoutVersionTexts()
    {
        // A path that does not exist yields empty version texts. Each label then shows only its
        // fixed prefix or suffix.
        TVersionForm form(QStringLiteral("/nonexistent/tessellor"));
        QCOMPARE(Text(&form, "Label3"), QStringLiteral("Version "));
        QCOMPARE(Text(&form, "Label4"), QStringLiteral("File Version "));
        QCOMPARE(Text(&form, "Label6"), QStringLiteral("\nAll Rights Reserved."));
    }

    void linksOpenThroughTheDesktop()
    {
        TVersionForm form(QStringLiteral(TESSELLOR_EXECUTABLE));
        // The clicks are real mouse events, so the form must be shown and exposed before them.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(Child<QLabel>(&form, "Label7"), Qt::LeftButton);
        QTest::mouseClick(Child<QLabel>(&form, "Label8"), Qt::LeftButton);
        QCOMPARE(recorder.urls.size(), 2);
        QCOMPARE(recorder.urls[0], QUrl(MakerWebAddress()));
        // The mail link's URL is built with today's date in its subject.
        QCOMPARE(recorder.urls[1], SupportMailUrl(SupportMailAddress(), QDate::currentDate()));
        QCOMPARE(Child<QLabel>(&form, "Label8")->cursor().shape(), Qt::PointingHandCursor);
    }

    // With no program to open the page (no xdg-open, no browser on the path), F1 says so in a
    // box that names the page and xdg-utils, and prints nothing.
    void helpWithoutOpener()
    {
        // Constructing the main window sets ExeDir, so the temporary folder must be assigned after
        // construction.
        TMainForm window;
        QTemporaryDir dir;
        ExeDir = dir.path() + QLatin1Char('/');
        // An empty page file gets the help command past its missing-page check, so it goes on to
        // look for an opener.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("help")));
        QFile page(HelpFilePath(ExeDir));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        // With no file handler, the help page is no longer routed to recorder.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        const QByteArray path = qgetenv("PATH");
        // PATH points at the empty temporary folder, and both browser variables are cleared, so no
        // opener program can be found.
        qputenv("PATH", QFile::encodeName(dir.path()));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        // Puts PATH and the file handler back even when a check fails partway through.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        });
        // Qt's own words for it ("Unable to detect a launcher ...") do not reach standard error.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("launcher|services|open")));
        // N9Click is the help command. The box it shows is answered and its text returned.
        const QString said = HelpBoxAfter([&] { window.N9Click(); });
        QVERIFY(recorder.urls.isEmpty());
        QVERIFY2(said.contains(HelpFilePath(ExeDir)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("xdg-utils")), qPrintable(said));
    }

    void okClosesTheBox()
    {
        TVersionForm form(QStringLiteral(TESSELLOR_EXECUTABLE));
        // The click is queued for the event loop that exec starts, since exec does not return
        // until the dialog closes.
        QTimer::singleShot(0, &form, [&] {
            QTest::mouseClick(Child<QPushButton>(&form, "Button1"), Qt::LeftButton);
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
    }

    void helpAndAboutCommands()
    {
        TMainForm window; // sets ExeDir to the test's own folder
        QTemporaryDir dir;
        ExeDir = dir.path() + QLatin1Char('/');

        // No page: nothing is handed to the desktop, and a box names the page that is missing.
        QString said = HelpBoxAfter([&] { window.N9Click(); });
        // The fresh temporary folder has no help page yet.
        QVERIFY(recorder.urls.isEmpty());
        QVERIFY2(said.contains(HelpFilePath(ExeDir)), qPrintable(said));

        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("help")));
        QFile page(HelpFilePath(ExeDir));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        said = HelpBoxAfter([&] { window.N9Click(); });
        // Once the page exists, it is handed over as a local file URL.
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(HelpFilePath(ExeDir))});
        QVERIFY2(said.isEmpty(), qPrintable(said)); // handed over: nothing to say

        // The about command shows the box modally and returns once it is closed.
        auto *form = new TVersionForm(ExePath, &window);
        // VersionForm is the global the about command shows. The test puts its own form there and
        // restores the previous value at the end.
        TVersionForm *const previous = VersionForm;
        VersionForm = form;
        bool wasModal = false;
        // Runs inside the modal loop of N10Click. It records whether the form is visible and
        // modal, then rejects the form so that N10Click returns.
        QTimer::singleShot(0, form, [&] {
            wasModal = form->isVisible() && form->isModal();
            form->reject();
        });
        window.N10Click();
        QVERIFY(wasModal);
        // The one instance forgets itself when it goes.
        delete form;
        // Deleting the form must reset the global to null.
        QCOMPARE(VersionForm, nullptr);
        VersionForm = previous;
    }
};

TESSELLOR_TEST_MAIN(TestAboutBox)
#include "test_aboutBox.moc"
