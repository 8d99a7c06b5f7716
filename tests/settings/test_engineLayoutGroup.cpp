#include "boxReader.h"
#include "settings/appSettings.h"
#include "settings/engineLayoutGroup.h"
#include "settings/settingWindow.h"
#include "testMain.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace tessellor;

// The settings dialog's group "エンジン向け": the written sheet's margin, spacing and extrusion.
class TestEngineLayoutGroup : public QObject
{
    Q_OBJECT

    template <typename T> T *control(const char *name)
    {
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    std::unique_ptr<TSettingForm> form;

private slots:
    void init()
    {
        SetDefaultSettings();
        form = std::make_unique<TSettingForm>();
    }
    void cleanup() { form.reset(); }

    // Below the design's groups; it shows the settings each time the dialog opens, and OK
    // commits its values with the rest.
    void shownAndCommitted()
    {
        AppSettings.SheetMargin = 2;
        AppSettings.SheetExtrusion = 1;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto *group = control<QGroupBox>("EngineLayoutGroup");
        QVERIFY(!group->title().isEmpty()); // "エンジン向け" under the window's translation
        QVERIFY(group->y() > control<QGroupBox>("GroupBox4")->y());
        QCOMPARE(control<QSpinBox>("MarginBox")->value(), 2);
        QCOMPARE(control<QSpinBox>("SpacingBox")->value(), 0);
        QCOMPARE(control<QSpinBox>("ExtrusionBox")->value(), 1);

        control<QSpinBox>("SpacingBox")->setValue(4);
        control<QSpinBox>("ExtrusionBox")->setValue(0);
        control<QLineEdit>("LabeledEdit1")->setText(QStringLiteral("16"));
        control<QPushButton>("Button1")->click();
        QVERIFY(!form->isVisible());
        QCOMPARE(AppSettings.SheetMargin, 2);
        QCOMPARE(AppSettings.SheetSpacing, 4);
        QCOMPARE(AppSettings.SheetExtrusion, 0);
        QCOMPARE(AppSettings.ChipsAcross, 16);

        // Shown anew from the settings, not from what was typed before.
        AppSettings.SheetSpacing = 1;
        control<QSpinBox>("SpacingBox")->setValue(9);
        form->show();
        QCOMPARE(control<QSpinBox>("SpacingBox")->value(), 1);
    }

    void refusesASheetTooBig_data()
    {
        QTest::addColumn<QString>("across"); // LabeledEdit1, taken with the group
        QTest::addColumn<QList<int>>("layout");
        QTest::addColumn<QString>("focus"); // empty: taken
        // 8-pixel chips: 4000 across make 32000 pixels, within the limit alone.
        QTest::newRow("spacing past the limit") << "4000" << QList<int>{0, 1, 0} << "SpacingBox";
        QTest::newRow("extrusion past it, with a margin")
            << "4000" << QList<int>{1, 0, 1} << "ExtrusionBox";
        QTest::newRow("a margin past it alone") << "32" << QList<int>{20000, 0, 0} << "MarginBox";
        QTest::newRow("just within") << "4000" << QList<int>{383, 0, 0} << "";
    }
    // A layout that makes no sheet is said, naming the group, the values and the reason; OK
    // then commits nothing, the dialog stays open and the box to correct has the focus.
    void refusesASheetTooBig()
    {
        QFETCH(QString, across);
        QFETCH(QList<int>, layout);
        QFETCH(QString, focus);
        AppSettings.ChipsDown = 4;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const TAppSettings before = AppSettings;
        control<QLineEdit>("LabeledEdit1")->setText(across);
        control<QSpinBox>("MarginBox")->setValue(layout[0]);
        control<QSpinBox>("SpacingBox")->setValue(layout[1]);
        control<QSpinBox>("ExtrusionBox")->setValue(layout[2]);
        BoxReader reader;
        control<QPushButton>("Button1")->click();
        if (focus.isEmpty()) {
            QVERIFY(!reader.shown);
            QCOMPARE(AppSettings.ChipsAcross, across.toInt());
            QCOMPARE(AppSettings.SheetMargin, layout[0]);
            QVERIFY(SheetLayoutError(AppSettings).isEmpty());
            return;
        }
        QVERIFY(reader.shown);
        QVERIFY(AppSettings == before);
        QVERIFY(form->isVisible());
        QVERIFY2(reader.text.contains(control<QGroupBox>("EngineLayoutGroup")->title()),
                 qPrintable(reader.text));
        QVERIFY2(reader.text.contains(QStringLiteral("32767")), qPrintable(reader.text));
        QCOMPARE(form->focusWidget(), control<QSpinBox>(qPrintable(focus)));
    }
};

TESSELLOR_TEST_MAIN(TestEngineLayoutGroup)
#include "test_engineLayoutGroup.moc"
