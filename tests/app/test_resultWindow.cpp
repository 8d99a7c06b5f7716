/*
 * Converts a one-colour 64 x 64 picture, saves all data into a folder whose name is 1 or 150
 * characters long, then opens the result dialog on that report. The test checks that the memo
 * keeps its size, shows a vertical scroll bar only for the long path, and that its last line can
 * be scrolled into view.
 */
#include "app/mainWindow.h"
#include "app/saveCommands.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/quietHost.h"
#include "output/outputReport.h"
#include "output/resultWindow.h"
#include "output/saveAllData.h"
#include "settings/appSettings.h"
#include "settings/uiFont.h"
#include "testMain.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace tessellor;

class TestResultWindow : public QObject
{
    Q_OBJECT

private slots:
    // The report of save all data under a long folder name: the wrapped paths push the last line
    // below the memo of fixed size, and the scroll bar must bring it into view.
    void lastLineReachable_data()
    {
        QTest::addColumn<int>("folderLength");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("short path") << 1 << false;
        QTest::newRow("long path, wrapped") << 150 << true;
    }
    void lastLineReachable()
    {
        QFETCH(int, folderLength);
        QFETCH(bool, scrolls);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder name is folderLength copies of 'f', so the 150-character row makes the
        // report's paths wrap.
        const QString folder = dir.filePath(QString(folderLength, u'f'));
        QVERIFY(QDir().mkpath(folder));

        SetDefaultSettings();
        AppSettings.MapArrayOrder = MapOrderColumnsFirst;
        SourceImage = QImage(64, 64, QImage::Format_RGB32);
        SourceImage.fill(qRgb(9, 9, 9));
        QuietHost host;
        QVERIFY(RunFlaggedConversion(host));
        // Clearing first leaves only lines written by SaveAllData, so the last line checked below
        // is its own.
        OutputReport.clear();
        QString error;
        QVERIFY2(SaveAllData(folder + QStringLiteral("/map.png"), &error), qPrintable(error));
        QCOMPARE(OutputReport.last(), QString::fromUtf8("マップ配列：[横][縦]"));

        // The font is set before the form is built, since it decides how the memo wraps its lines.
        QApplication::setFont(ChooseUiFont()); // as the program does
        TresultForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *memo = form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        QVERIFY(memo);
        QCOMPARE(memo->size(), QSize(320, 166)); // the dialog keeps its size
        QScrollBar *bar = memo->verticalScrollBar();
        QCOMPARE(bar->isVisible(), scrolls);

        const QTextBlock last = memo->document()->lastBlock();
        QCOMPARE(last.text(), QString::fromUtf8("マップ配列：[横][縦]"));
        // cursorRect is in viewport coordinates, so the line counts as shown only if its top and
        // bottom both fall within the viewport.
        const auto lastLineShown = [&] {
            const QRect line = memo->cursorRect(QTextCursor(last));
            return line.top() >= 0 && line.bottom() < memo->viewport()->height();
        };
        // Before any scrolling, the wrapped report hides the last line and the short one shows it.
        QCOMPARE(lastLineShown(), !scrolls);
        bar->setValue(bar->maximum());
        QVERIFY(lastLineShown());
    }
};

TESSELLOR_TEST_MAIN(TestResultWindow)
#include "test_resultWindow.moc"
