/*
 * Drives the settings dialog TSettingForm through QtTest. Each test starts from SetDefaultSettings
 * and a freshly built, shown dialog, and cleanup destroys that dialog. Tests reach controls by
 * object name, set them, press OK (Button1) and compare the global AppSettings. Other tests change
 * AppSettings and show the dialog again to check that the controls are refilled. A refusal is
 * observed through a BoxReader made before OK: the tests read its shown flag and text, and require
 * AppSettings to equal a copy taken before OK, the dialog to stay visible and focus to sit on the
 * control to correct.
 */
#include "app/mainWindow.h"
#include "boxReader.h"
#include "settings/appSettings.h"
#include "settings/settingWindow.h"
#include "testMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <cstring>

using namespace tessellor;

namespace {

// Types each character as a key press carrying that text, as a keyboard (or an input method
// turned into plain keys) would; works for characters QTest::keyClicks cannot map.
void TypeText(QWidget *widget, const QString &text)
{
    // Each character goes as its own click with Qt::Key_unknown and the character as the event's
    // text, so the line edit judges only that text; this reaches full-width digits and control
    // characters that QTest::keyClicks has no key for.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Every slot runs against a dialog made fresh by init, so typing left in one test never reaches
// the next; AppSettings is reset to defaults in init, not restored in cleanup.
class TestSettingWindow : public QObject
{
    Q_OBJECT

    template <typename T> T *control(const char *name)
    {
        // findChild searches all descendants, so controls nested inside group boxes are found by
        // object name alone.
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        // qFatal ends the whole run, so a renamed control stops the tests here rather than
        // crashing later on a null pointer.
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // n becomes a single digit character, so only 0 to 9 make a name; the tests use 1 to 4, which
    // commit to across, down, chip width and chip height respectively.
    QLineEdit *box(int n) { return control<QLineEdit>(QByteArray("LabeledEdit") + char('0' + n)); }

    // Owned here so that cleanup and settingsCommandShowsDialogModally can destroy it with reset.
    std::unique_ptr<TSettingForm> form;

private slots:
    void init()
    {
        // Defaults come before construction so the dialog is built against known settings.
        SetDefaultSettings();
        form = std::make_unique<TSettingForm>();
        form->show();
        // Waiting for exposure lets focus, Tab and key events reach the controls in the tests that
        // follow.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void defaultsShown()
    {
        QCOMPARE(form->windowTitle(), QString::fromUtf8("環境設定"));
        // Defaults are 32 chips across, 64 down and 8 x 8 pixel chips, in boxes 1 to 4.
        QCOMPARE(box(1)->text(), QStringLiteral("32"));
        QCOMPARE(box(2)->text(), QStringLiteral("64"));
        QCOMPARE(box(3)->text(), QStringLiteral("8"));
        QCOMPARE(box(4)->text(), QStringLiteral("8"));
        QVERIFY(control<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(control<QCheckBox>("CheckBox2")->isChecked());
        QVERIFY(!control<QCheckBox>("CheckBox3")->isChecked());
        QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), QStringLiteral("BMP"));
        // The four radio buttons form two pairs, 1 and 2 and then 3 and 4, and the defaults check
        // the first button of each pair.
        QVERIFY(control<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(!control<QRadioButton>("RadioButton2")->isChecked());
        QVERIFY(control<QRadioButton>("RadioButton3")->isChecked());
        QVERIFY(!control<QRadioButton>("RadioButton4")->isChecked());
    }

    void showFillsFromSettingsEachTime()
    {
        form->hide();
        // The aggregate is positional; as the box checks below show, its first four values are
        // chip width -5, chip height 7, chips across 1 and chips down 2, followed by the three
        // ticks, the image format and the two map choices.
        AppSettings = {-5,
                       7,
                       1,
                       2,
                       false,
                       true,
                       ImageFormatPng,
                       false,
                       MapOutputCSource,
                       MapOrderColumnsFirst,
                       FlipNone,
                       false,
                       0,
                       MapEntryPlain,
                       0,
                       0,
                       0,
                       TiledTilesetEmbedded,
                       false,
                       0,
                       0,
                       false,
                       0,
                       0,
                       0};
        // Showing again refills every control from AppSettings; nothing typed earlier survives.
        form->show();
        QCOMPARE(box(1)->text(), QStringLiteral("1"));
        QCOMPARE(box(2)->text(), QStringLiteral("2"));
        // A width of -5 is shown as stored: showing does not check values, only OK does.
        QCOMPARE(box(3)->text(), QStringLiteral("-5"));
        QCOMPARE(box(4)->text(), QStringLiteral("7"));
        QVERIFY(!control<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(control<QCheckBox>("CheckBox3")->isChecked());
        QVERIFY(!control<QCheckBox>("CheckBox2")->isChecked());
        QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), QStringLiteral("PNG"));
        QVERIFY(control<QRadioButton>("RadioButton2")->isChecked());
        QVERIFY(control<QRadioButton>("RadioButton4")->isChecked());
    }

    void typedCharactersFiltered_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "0123456789"
                                << "0123456789";
        // The full stop survives typing, yet numberBoxRead shows that OK refuses "8.5" and keeps
        // the old value.
        QTest::newRow("full stop passes") << "8.5"
                                          << "8.5";
        QTest::newRow("letters") << "abcXYZ"
                                 << "";
        QTest::newRow("blank") << "1 2"
                               << "12";
        QTest::newRow("signs") << "-1+2"
                               << "12";
        // The dollar sign and x are dropped when typed, although ParseSettingNumber reads them as
        // hexadecimal prefixes; pasted text keeps them.
        QTest::newRow("hex prefix") << "$0x10"
                                    << "010";
        // Only ASCII digits pass; the two full-width digits are dropped and only the 3 stays.
        QTest::newRow("full-width digits") << QString::fromUtf8("１２3") << "3";
        // SOH, DEL and tab are dropped as well, leaving only the 9.
        QTest::newRow("control characters") << QString::fromUtf8("\x01\x7f\t9") << "9";
    }
    void typedCharactersFiltered()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // All four number boxes are checked with the same input because they apply the same
        // filter.
        for (int n = 1; n <= 4; ++n) {
            QLineEdit *edit = box(n);
            // Clearing and focusing first means the typed characters go to an empty box at its
            // start.
            edit->clear();
            edit->setFocus();
            TypeText(edit, typed);
            QCOMPARE(edit->text(), expected);
        }
    }

    void editingKeysStillWork()
    {
        // Box 2 is used so that the filter is seen not to swallow editing keys, only text.
        QLineEdit *edit = box(2);
        edit->setFocus();
        edit->setText(QStringLiteral("1234"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("123"));
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("23"));
        QTest::keyClick(edit, Qt::Key_Right);
        // Home then Delete leaves "23" with the cursor at the start; Right moves past the 2, so
        // the typed 9 gives "293".
        QTest::keyClicks(edit, "9");
        QCOMPARE(edit->text(), QStringLiteral("293"));
        // Ctrl+A selects everything, so the next typed digit replaces the whole text.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "7");
        QCOMPARE(edit->text(), QStringLiteral("7"));

        // Pasting is not typing: the text arrives as it is, blanks and letters included.
        QApplication::clipboard()->setText(QStringLiteral(" x16 "));
        // When the clipboard does not hand back what was set, the paste check below would prove
        // nothing, so the rest is skipped.
        if (QApplication::clipboard()->text() != QStringLiteral(" x16 "))
            QSKIP("no clipboard on this platform");
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // The blanks and the x arrive unfiltered; numberBoxRead shows that OK trims such blanks
        // but refuses letters.
        QCOMPARE(edit->text(), QStringLiteral(" x16 "));
    }

    void tabMovesFocusInOrder_data()
    {
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("console"); // the console chosen, or empty
        QTest::addColumn<QStringList>("expected");
        // Tab enters each radio pair at its checked button; the console group's controls other
        // than the console itself stand disabled until one is chosen.
        QTest::newRow("defaults") << QStringList() << QString()
                                  << QStringList{"LabeledEdit1",  "LabeledEdit2",  "LabeledEdit3",
                                                 "LabeledEdit4",  "CheckBox1",     "CheckBox2",
                                                 "RadioButton1",  "RadioButton3",  "Button1",
                                                 "CheckBox3",     "ComboBox1",     "ComboBox2",
                                                 "CheckBox4",     "Edit1",         "ConsoleFormBox",
                                                 "MarginBox",     "SpacingBox",    "ExtrusionBox",
                                                 "BlockCheckBox", "BlockWidthBox", "BlockHeightBox",
                                                 "LabeledEdit1"};
        // Only the entry point of each radio pair changes: Tab lands on whichever button of the
        // pair is checked.
        QTest::newRow("second buttons")
            << QStringList{"RadioButton2", "RadioButton4"} << QString()
            << QStringList{"LabeledEdit1",   "LabeledEdit2", "LabeledEdit3",   "LabeledEdit4",
                           "CheckBox1",      "CheckBox2",    "RadioButton2",   "RadioButton4",
                           "Button1",        "CheckBox3",    "ComboBox1",      "ComboBox2",
                           "CheckBox4",      "Edit1",        "ConsoleFormBox", "MarginBox",
                           "SpacingBox",     "ExtrusionBox", "BlockCheckBox",  "BlockWidthBox",
                           "BlockHeightBox", "LabeledEdit1"};
        // Choosing a console enables four controls, which then appear in the order between
        // ConsoleFormBox and MarginBox.
        QTest::newRow("a console chosen")
            << QStringList() << "gba"
            << QStringList{"LabeledEdit1",   "LabeledEdit2",    "LabeledEdit3",   "LabeledEdit4",
                           "CheckBox1",      "CheckBox2",       "RadioButton1",   "RadioButton3",
                           "Button1",        "CheckBox3",       "ComboBox1",      "ComboBox2",
                           "CheckBox4",      "Edit1",           "ConsoleFormBox", "TileBitsBox",
                           "SubPalettesBox", "ColourZeroCheck", "ColourZeroEdit", "MarginBox",
                           "SpacingBox",     "ExtrusionBox",    "BlockCheckBox",  "BlockWidthBox",
                           "BlockHeightBox", "LabeledEdit1"};
    }
    void tabMovesFocusInOrder()
    {
        QFETCH(QStringList, checked);
        QFETCH(QString, console);
        QFETCH(QStringList, expected);
        // setChecked stands in for clicking; within each pair the other button is unchecked.
        for (const QString &name : checked)
            control<QRadioButton>(qPrintable(name))->setChecked(true);
        // Setting the console text chooses that entry, which is what enables the console group's
        // other controls.
        if (!console.isEmpty())
            control<QComboBox>("ConsoleFormBox")->setCurrentText(console);
        // QApplication::focusWidget is only set for the active window, so the dialog is activated
        // and awaited first.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Focus starts in the first number box.
        QCOMPARE(QApplication::focusWidget(), box(1)); // where the dialog opens
        QStringList tabbed;
        // The name is recorded before each Tab, so the last entry is where focus lands after going
        // once round every stop; LabeledEdit1 at the end shows that Tab wraps back to the start.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            tabbed << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(tabbed, expected);
    }

    void escapeAndEnterDoNothing()
    {
        const TAppSettings before = AppSettings;
        auto *button = control<QPushButton>("Button1");
        // Button1 is neither default nor autoDefault, so Return in a box has no button to press.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
        box(1)->setText(QStringLiteral("4"));
        // The keys go to a number box, to OK itself and to the dialog, and none of them may close
        // it.
        for (QWidget *target : {static_cast<QWidget *>(box(1)), static_cast<QWidget *>(button),
                                static_cast<QWidget *>(form.get())}) {
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            // The keypad modifier makes this the numeric pad's Enter, which Qt delivers as a
            // separate key from Return.
            QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY2(form->isVisible(), qPrintable(target->objectName()));
        }
        // Nothing is committed, and the typed 4 is neither reverted nor cleared.
        QVERIFY(AppSettings == before);
        QCOMPARE(box(1)->text(), QStringLiteral("4"));
    }

    void numberBoxRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // Each row types into box 3, the chip width, whose default is 8; every row ending in 8 is
        // a text that OK refuses, keeping the old width.
        QTest::newRow("decimal") << "16" << 16;
        QTest::newRow("pasted with blanks") << " 16 " << 16;
        QTest::newRow("tab and line feed trimmed") << "\t16\n" << 16;
        // Leading zeros do not switch to octal: "0010" reads as ten.
        QTest::newRow("leading zeros are decimal") << "0010" << 10;
        QTest::newRow("plus sign") << "+16" << 16;
        QTest::newRow("0x") << "0x10" << 16;
        QTest::newRow("0X upper") << "0X1f" << 31;
        QTest::newRow("dollar") << "$10" << 16;
        QTest::newRow("x alone") << "x20" << 32;
        QTest::newRow("sign before hex") << "+$10" << 16;
        // Empty or blank text is no number, so the setting keeps 8 instead of becoming zero.
        QTest::newRow("empty keeps") << "" << 8;
        QTest::newRow("blanks only keep") << "   " << 8;
        QTest::newRow("fraction keeps") << "8.5" << 8;
        QTest::newRow("letters keep") << "abc" << 8;
        QTest::newRow("inner blank keeps") << "1 6" << 8;
        QTest::newRow("full-width digits keep") << QString::fromUtf8("１６") << 8;
        // 2147483648 is one above the largest int32_t, so it does not read at all.
        QTest::newRow("2147483648 keeps") << "2147483648" << 8;
        // Readable numbers that no chip sheet can have are refused the same way.
        QTest::newRow("-1 keeps") << "-1" << 8;
        // Zero and negative widths read but no sheet can have them, so they are kept at 8 like
        // unreadable text.
        QTest::newRow("zero keeps") << "0" << 8;
        // 2147483647 reads, yet 2147483647 x 32 slots is far past 32767, so it is refused.
        QTest::newRow("2147483647 keeps") << "2147483647" << 8;
        QTest::newRow("sheet too wide keeps") << "1024" << 8; // 1024 x 32 slots > 32767
        // 1023 x 32 = 32736, the largest width within 32767 when 32 chips go across.
        QTest::newRow("widest sheet") << "1023" << 1023;
    }
    void numberBoxRead()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // Box 3 holds the chip width; the other three keep their defaults.
        box(3)->setText(text);
        control<QPushButton>("Button1")->click();
        QCOMPARE(AppSettings.ChipWidth, expected);
        // A refused number box does not hold the dialog open: OK still closes it and commits the
        // kept value.
        QVERIFY(!form->isVisible());
        // The other three boxes were untouched and commit what they showed.
        QCOMPARE(AppSettings.ChipsAcross, 32);
        QCOMPARE(AppSettings.ChipsDown, 64);
        QCOMPARE(AppSettings.ChipHeight, 8);
    }

    void parseSettingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<int>("value");
        QTest::newRow("lowest") << "-2147483648" << true << int(INT32_MIN);
        // One below INT32_MIN does not fit, so the call fails.
        QTest::newRow("below lowest") << "-2147483649" << false << 0;
        QTest::newRow("highest") << "2147483647" << true << int(INT32_MAX);
        QTest::newRow("many zeros") << "000000000000000000007" << true << 7;
        // Leading zeros do not count against the range, but this many significant digits
        // overflows.
        QTest::newRow("many digits") << "99999999999999999999999" << false << 0;
        QTest::newRow("hex highest") << "$7FFFFFFF" << true << int(INT32_MAX);
        // $80000000 is 2147483648 and too large as a positive value, while the next row shows that
        // with a minus sign the same digits give INT32_MIN.
        QTest::newRow("hex beyond") << "$80000000" << false << 0;
        QTest::newRow("hex lowest") << "-0x80000000" << true << int(INT32_MIN);
        // A prefix or sign with no digits after it reads as nothing.
        QTest::newRow("dollar alone") << "$" << false << 0;
        QTest::newRow("0x alone") << "0x" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
        QTest::newRow("two signs") << "--1" << false << 0;
        QTest::newRow("blank after sign") << "- 1" << false << 0;
        // A sign is accepted only before the prefix, as "+$10" in numberBoxRead shows; after it,
        // reading fails.
        QTest::newRow("sign after prefix") << "0x-1" << false << 0;
        // Without a prefix only decimal digits are read, so "1f" and a trailing "h" fail.
        QTest::newRow("hex digit in decimal") << "1f" << false << 0;
        QTest::newRow("suffix") << "16h" << false << 0;
        QTest::newRow("control characters trimmed")
            << QString::fromUtf8("\x01\x1f 5\r\n") << true << 5;
        // Trimming removes control characters and ASCII spaces, as the previous row shows, but not
        // the no-break space U+00A0.
        QTest::newRow("no-break space not trimmed") << QString::fromUtf8("\u00a05") << false << 0;
    }
    void parseSettingNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(int, value);
        // 12345 is a sentinel: when reading fails the result must come back untouched.
        int32_t result = 12345;
        QCOMPARE(ParseSettingNumber(text, &result), reads);
        QCOMPARE(result, reads ? value : 12345);
    }

    void geometryTakenWholeOrInOrder_data()
    {
        QTest::addColumn<QStringList>("boxes");   // LabeledEdit1..4: across, down, width, height
        QTest::addColumn<QList<int>>("expected"); // across, down, width, height
        // 4 x 4096 = 16384 pixels each way, within 32767, so the wider chips fit once the slots
        // are fewer.
        QTest::newRow("fewer slots make room for wider chips")
            << QStringList{"4", "4", "4096", "4096"} << QList<int>{4, 4, 4096, 4096};
        // With 32 slots across, 32 x 4096 = 131072 exceeds 32767, so the width stays 8 while 32
        // and 64 are still taken.
        QTest::newRow("wider chips refused while the slots stay")
            << QStringList{"32", "64", "4096", "8"} << QList<int>{32, 64, 8, 8};
        // Valid only together: more slots with the old chip width, narrower chips with them.
        QTest::newRow("more slots and narrower chips taken together")
            << QStringList{"32767", "1", "1", "8"} << QList<int>{32767, 1, 1, 8};
        // As a whole 32767 x 2 = 65534 is too wide, so each box is tried in turn: across 32767
        // with the old width 8 gives 262136 and is refused (32 stays); down 1, then width 2 (32 x
        // 2 = 64) and height 8 are taken.
        QTest::newRow("invalid as a whole: each tried in box order")
            << QStringList{"32767", "1", "2", "8"} << QList<int>{32, 1, 2, 8};
        // Each side alone is within 32767, 128 x 128 = 16384 and 128 x 129 = 16512, yet the last
        // box tried, the height, is refused and 8 stays.
        QTest::newRow("area beyond the limit")
            << QStringList{"128", "128", "128", "129"} << QList<int>{128, 128, 128, 8};
    }
    void geometryTakenWholeOrInOrder()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QList<int>, expected);
        // Boxes 1 to 4 receive the row's texts in order: across, down, width, height.
        for (int n = 1; n <= 4; ++n)
            box(n)->setText(boxes.at(n - 1));
        control<QPushButton>("Button1")->click();
        QCOMPARE((QList<int>{AppSettings.ChipsAcross, AppSettings.ChipsDown, AppSettings.ChipWidth,
                             AppSettings.ChipHeight}),
                 expected);
        // Whatever is committed must satisfy GeometryAllowed, whose arguments go width, height,
        // across, down.
        QVERIFY(GeometryAllowed(AppSettings.ChipWidth, AppSettings.ChipHeight,
                                AppSettings.ChipsAcross, AppSettings.ChipsDown));
    }

    void okCommitsEveryControl()
    {
        const TAppSettings before = AppSettings;
        // OK with nothing changed commits exactly what was shown, so the settings stay equal.
        control<QPushButton>("Button1")->click();
        QVERIFY(AppSettings == before);

        // OK hid the dialog, so it is shown again, which refills the controls from the settings
        // just committed.
        form->show();
        box(1)->setText(QStringLiteral("16"));
        box(2)->setText(QStringLiteral("20"));
        box(3)->setText(QStringLiteral("12"));
        box(4)->setText(QStringLiteral("10"));
        control<QCheckBox>("CheckBox1")->setChecked(false);
        control<QCheckBox>("CheckBox3")->setChecked(true);
        // Index 1 of ComboBox1 commits ImageFormatJpg, as the expected settings below show.
        control<QComboBox>("ComboBox1")->setCurrentIndex(1);
        control<QCheckBox>("CheckBox2")->setChecked(false);
        // A mouse click goes through the same path as a user's, including unchecking RadioButton1.
        QTest::mouseClick(control<QRadioButton>("RadioButton2"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        // By position: width 12 from box 3, height 10 from box 4, across 16 from box 1 and down 20
        // from box 2; RadioButton2 gives MapOutputCSource while the order pair keeps
        // MapOrderRowsFirst.
        const TAppSettings expected = {12,
                                       10,
                                       16,
                                       20,
                                       false,
                                       true,
                                       ImageFormatJpg,
                                       false,
                                       MapOutputCSource,
                                       MapOrderRowsFirst,
                                       FlipNone,
                                       false,
                                       0,
                                       MapEntryPlain,
                                       0,
                                       0,
                                       0,
                                       TiledTilesetEmbedded,
                                       false,
                                       0,
                                       0,
                                       false,
                                       0,
                                       0,
                                       0};
        QVERIFY(AppSettings == expected);
        QVERIFY(!form->isVisible());
    }

    // The blocks' group, beside the engines' group: off by default (0 x 0), its size committed with
    // the rest, and shown again as it was committed.
    void blockSizeGroup()
    {
        auto *on = control<QCheckBox>("BlockCheckBox");
        auto *width = control<QSpinBox>("BlockWidthBox");
        auto *height = control<QSpinBox>("BlockHeightBox");
        // The block group is off by default even though its spin boxes show 2 x 2.
        QVERIFY(!on->isChecked());
        QCOMPARE(width->value(), 2);
        QCOMPARE(height->value(), 2);
        // The spin box's range ends at MaxBlockSide, so a larger block side cannot be entered.
        QCOMPARE(width->maximum(), MaxBlockSide);
        control<QPushButton>("Button1")->click();
        // While unticked, OK writes a block size of 0 x 0, not the 2 x 2 that is shown.
        QCOMPARE(AppSettings.BlockWidth, 0);
        QCOMPARE(AppSettings.BlockHeight, 0);

        form->show();
        on->setChecked(true);
        width->setValue(4);
        height->setValue(1);
        control<QPushButton>("Button1")->click();
        QCOMPARE(AppSettings.BlockWidth, 4);
        QCOMPARE(AppSettings.BlockHeight, 1);
        AppSettings.BlockWidth = 3;
        AppSettings.BlockHeight = 5;
        // FormShow refills the controls from AppSettings directly; a stored size of 3 x 5 turns
        // the tick back on.
        form->FormShow();
        QVERIFY(on->isChecked());
        QCOMPARE(width->value(), 3);
        QCOMPARE(height->value(), 5);
        // Off keeps the size shown for the next time, and writes none.
        on->setChecked(false);
        // Untick and OK write 0, while the spin boxes keep 3 x 5 for the next time the tick is
        // set.
        control<QPushButton>("Button1")->click();
        QCOMPARE(AppSettings.BlockWidth, 0);
        QCOMPARE(width->value(), 3);
    }

    // The added group: the flip mode and the blank chip, shown and committed with the rest.
    void chipMatchingGroup()
    {
        auto *flips = control<QComboBox>("ComboBox2");
        auto *blank = control<QCheckBox>("CheckBox4");
        auto *colour = control<QLineEdit>("Edit1");
        // Index 0 is the default flip mode; the tests use index 1 for FlipMirror and index 2 for
        // FlipAll.
        QCOMPARE(flips->count(), 3);
        QCOMPARE(flips->currentIndex(), 0);
        QVERIFY(!blank->isChecked());
        // The blank colour is shown as six hexadecimal digits, "000000" by default.
        QCOMPARE(colour->text(), QStringLiteral("000000"));

        flips->setCurrentIndex(2);
        blank->setChecked(true);
        // A leading # and lower-case digits are accepted, and commit as 0xA0B1C2.
        colour->setText(QStringLiteral("#a0b1c2"));
        control<QPushButton>("Button1")->click();
        QCOMPARE(AppSettings.FlipMode, int32_t(FlipAll));
        QVERIFY(AppSettings.BlankChip);
        QCOMPARE(AppSettings.BlankColour, 0xA0B1C2u);

        form->show();
        QCOMPARE(flips->currentIndex(), 2);
        QVERIFY(blank->isChecked());
        // The colour comes back in upper case without the #.
        QCOMPARE(colour->text(), QStringLiteral("A0B1C2"));
        // Taking the tick off keeps the colour for the next time.
        blank->setChecked(false);
        flips->setCurrentIndex(1);
        control<QPushButton>("Button1")->click();
        QCOMPARE(AppSettings.FlipMode, int32_t(FlipMirror));
        QVERIFY(!AppSettings.BlankChip);
        // With the tick off, BlankChip turns false but BlankColour keeps its last value.
        QCOMPARE(AppSettings.BlankColour, 0xA0B1C2u);
    }

    // A blank colour that does not read is said, naming the setting and the text, and OK then
    // commits nothing and leaves the dialog open, the colour box selected for a correction.
    void blankColourRefused_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<uint>("colour"); // BlankColour afterwards
        // Every row starts from a ticked blank chip with colour 0x102030; each refused row leaves
        // that colour unchanged.
        QTest::newRow("a letter, ticked") << true << "s" << true << 0x102030u;
        QTest::newRow("five digits, ticked") << true << "20408" << true << 0x102030u;
        QTest::newRow("seven digits") << true << "2040809" << true << 0x102030u;
        QTest::newRow("not hexadecimal") << true << "20408G" << true << 0x102030u;
        QTest::newRow("empty, ticked") << true << "" << true << 0x102030u;
        // A wrong colour is refused even with the tick off; only an empty box, unticked, is let
        // through and keeps 0x102030.
        QTest::newRow("a wrong colour, unticked") << false << "20408" << true << 0x102030u;
        QTest::newRow("empty, unticked: kept") << false << "" << false << 0x102030u;
        QTest::newRow("read with #, lower case") << true << "#20a080" << false << 0x20A080u;
    }
    void blankColourRefused()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(uint, colour);
        AppSettings.BlankChip = true;
        AppSettings.BlankColour = 0x102030;
        // FormShow puts the stored tick and colour into the controls before the row changes them.
        form->FormShow();
        const TAppSettings before = AppSettings;
        control<QCheckBox>("CheckBox4")->setChecked(ticked);
        auto *edit = control<QLineEdit>("Edit1");
        edit->setText(typed);
        // Box 1 shows that the commit is all or nothing: 16 arrives only when the colour is
        // accepted.
        box(1)->setText(QStringLiteral("16")); // committed with the rest, or not at all
        // The reader is created before OK so that it sees any message box that OK raises.
        BoxReader reader;
        control<QPushButton>("Button1")->click();
        QCOMPARE(reader.shown, refused);
        QCOMPARE(AppSettings.BlankColour, colour);
        if (!refused) {
            QVERIFY(!form->isVisible());
            QCOMPARE(AppSettings.BlankChip, ticked);
            QCOMPARE(AppSettings.ChipsAcross, 16);
            return;
        }
        QVERIFY(AppSettings == before);
        QVERIFY(form->isVisible());
        QCOMPARE(edit->text(), typed); // not dropped
        // The message must name the setting by the check box's own text and quote the typed text.
        QVERIFY2(reader.text.contains(control<QCheckBox>("CheckBox4")->text()),
                 qPrintable(reader.text));
        QVERIFY2(reader.text.contains(QLatin1Char('"') + typed + QLatin1Char('"')),
                 qPrintable(reader.text));
        // The message must also contain "20A040", the text then typed as the correction.
        QVERIFY2(reader.text.contains(QStringLiteral("20A040")), qPrintable(reader.text));
        // The colour box takes the focus with its whole text selected, so typing replaces it.
        QCOMPARE(form->focusWidget(), edit);
        QCOMPARE(edit->selectedText(), typed);
        // Corrected, the same OK commits everything.
        edit->setText(QStringLiteral("20A040"));
        // A new reader confirms that the corrected OK raises no message at all.
        BoxReader none;
        control<QPushButton>("Button1")->click();
        QVERIFY(!none.shown);
        QVERIFY(!form->isVisible());
        QCOMPARE(AppSettings.BlankColour, 0x20A040u);
        QCOMPARE(AppSettings.ChipsAcross, 16);
    }

    // The console group: its values are taken with the rest, each refusal names the control that
    // holds the value (or the console, when the dialog's other settings rule it out) and commits
    // nothing.
    void consoleGroup_data()
    {
        QTest::addColumn<QString>("console");
        QTest::addColumn<QString>("bits");
        QTest::addColumn<int>("palettes");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("chip");    // chip width and height typed, or empty
        QTest::addColumn<int>("flips");       // the flip mode chosen
        QTest::addColumn<QString>("blank");   // the blank chip's colour, ticked, or empty
        QTest::addColumn<QString>("refused"); // the control named, or empty: committed
        QTest::addColumn<int>("entryForm");   // committed: MapEntryForm
        QTest::addColumn<int>("tileBits");
        QTest::addColumn<bool>("colourGiven");
        QTest::addColumn<uint>("colourZero");

        // With no console the group is not checked: "zz" is not refused and ColourZeroGiven stays
        // false, while the tile bits 8 and 9 sub-palettes are still stored.
        QTest::newRow("none: off, the other values ignored")
            << ""
            << "8" << 9 << true << "zz"
            << "" << 0 << ""
            << "" << int(MapEntryPlain) << 8 << false << 0u;
        // Index 0 of the bit box commits 0 tile bits, and flip mode 1 is accepted with gba.
        QTest::newRow("gba, the usual depth") << "gba"
                                              << "" << 0 << false << ""
                                              << "" << 1 << ""
                                              << "" << int(MapEntryGba) << 0 << false << 0u;
        QTest::newRow("snes 2 bits, 3 sub-palettes, colour 0")
            << "snes"
            << "2" << 3 << true << "#20a040"
            << "" << 0 << ""
            << "" << int(MapEntrySnes) << 2 << true << 0x20A040u;
        // Colour 0 equal to the ticked blank chip colour is accepted.
        QTest::newRow("gbc, colour 0 the blank colour")
            << "gbc"
            << "" << 8 << true << "102030"
            << "" << 0 << "102030"
            << "" << int(MapEntryGbc) << 0 << true << 0x102030u;
        // md has no 8-bit entry the test can accept; the refusal focuses the bit box.
        QTest::newRow("md has no 8 bits") << "md"
                                          << "8" << 0 << false << ""
                                          << "" << 0 << ""
                                          << "TileBitsBox" << 0 << 0 << false << 0u;
        QTest::newRow("sms has 2 sub-palettes") << "sms"
                                                << "" << 3 << false << ""
                                                << "" << 0 << ""
                                                << "SubPalettesBox" << 0 << 0 << false << 0u;
        // gba with 8 bits allows only one sub-palette, so 2 is refused.
        QTest::newRow("gba 8 bits has one palette") << "gba"
                                                    << "8" << 2 << false << ""
                                                    << "" << 0 << ""
                                                    << "SubPalettesBox" << 0 << 0 << false << 0u;
        // Five digits are not a colour, as for the blank colour.
        QTest::newRow("colour 0 not a colour") << "gbc"
                                               << "" << 0 << true << "12345"
                                               << "" << 0 << ""
                                               << "ColourZeroEdit" << 0 << 0 << false << 0u;
        // With the blank chip ticked as 000000, colour 0 FFFFFF differs from it and is refused.
        QTest::newRow("colour 0 other than the blank colour")
            << "gba"
            << "" << 0 << true << "FFFFFF"
            << "" << 0 << "000000"
            << "ColourZeroEdit" << 0 << 0 << false << 0u;
        // Chips of 16 x 16 with snes are refused, and the focus goes to the console box itself
        // because the chip size rules the console out.
        QTest::newRow("chips of 16 x 16") << "snes"
                                          << "" << 0 << false << ""
                                          << "16" << 0 << ""
                                          << "ConsoleFormBox" << 0 << 0 << false << 0u;
        // With md, flip mode 2 (FlipAll) is refused on the console box as well.
        QTest::newRow("turned chips") << "md"
                                      << "" << 0 << false << ""
                                      << "" << 2 << ""
                                      << "ConsoleFormBox" << 0 << 0 << false << 0u;
    }
    void consoleGroup()
    {
        QFETCH(QString, console);
        QFETCH(QString, bits);
        QFETCH(int, palettes);
        QFETCH(bool, ticked);
        QFETCH(QString, colour);
        QFETCH(QString, chip);
        QFETCH(int, flips);
        QFETCH(QString, blank);
        QFETCH(QString, refused);
        QFETCH(int, entryForm);
        QFETCH(int, tileBits);
        QFETCH(bool, colourGiven);
        QFETCH(uint, colourZero);
        auto *consoleBox = control<QComboBox>("ConsoleFormBox");
        auto *bitsBox = control<QComboBox>("TileBitsBox");
        // Index 0 is the no-console entry, and the bit box stays disabled until a console is
        // chosen.
        QCOMPARE(consoleBox->currentIndex(), 0);
        QVERIFY(!bitsBox->isEnabled());
        if (!console.isEmpty())
            consoleBox->setCurrentText(console);
        QCOMPARE(bitsBox->isEnabled(), !console.isEmpty());
        // An empty row value picks index 0; otherwise the entry whose text matches.
        bitsBox->setCurrentIndex(bits.isEmpty() ? 0 : bitsBox->findText(bits));
        control<QSpinBox>("SubPalettesBox")->setValue(palettes);
        control<QCheckBox>("ColourZeroCheck")->setChecked(ticked);
        control<QLineEdit>("ColourZeroEdit")->setText(colour);
        // One chip text goes into both width and height, making the chips square.
        if (!chip.isEmpty()) {
            box(3)->setText(chip);
            box(4)->setText(chip);
        }
        control<QComboBox>("ComboBox2")->setCurrentIndex(flips);
        if (!blank.isEmpty()) {
            control<QCheckBox>("CheckBox4")->setChecked(true);
            control<QLineEdit>("Edit1")->setText(blank);
        }
        // Typing changes nothing in AppSettings, so this copy still holds the values from before
        // OK.
        const TAppSettings before = AppSettings;
        BoxReader reader;
        control<QPushButton>("Button1")->click();
        // A message box appears exactly when the row expects a refusal.
        QCOMPARE(reader.shown, !refused.isEmpty());
        if (!refused.isEmpty()) {
            QVERIFY(AppSettings == before);
            QVERIFY(form->isVisible());
            // The focused control's object name must be the one the row names.
            QCOMPARE(form->focusWidget()->objectName(), refused);
            return;
        }
        QVERIFY(!form->isVisible());
        QCOMPARE(AppSettings.ConsoleTiles, !console.isEmpty());
        QCOMPARE(int(AppSettings.MapEntryForm), entryForm);
        QCOMPARE(AppSettings.TileBits, tileBits);
        QCOMPARE(AppSettings.SubPalettes, palettes);
        QCOMPARE(AppSettings.ColourZeroGiven, colourGiven);
        // ColourZero is compared only when given, since otherwise its value is not part of the
        // result.
        if (colourGiven)
            QCOMPARE(AppSettings.ColourZero, colourZero);
        // Shown again as committed.
        form->show();
        // With no console the box shows its first entry again.
        QCOMPARE(consoleBox->currentText(), console.isEmpty() ? consoleBox->itemText(0) : console);
        // The bit box's item data holds the bit count, so the stored count selects the entry when
        // shown.
        QCOMPARE(bitsBox->currentData().toInt(), tileBits);
        QCOMPARE(control<QSpinBox>("SubPalettesBox")->value(), palettes);
        QCOMPARE(control<QCheckBox>("ColourZeroCheck")->isChecked(), colourGiven);
    }

    // Turning needs square chips. The chip size is taken as the four boxes are; a flip mode that
    // cannot turn the chips that gives is said, naming the setting and the size, and OK commits
    // nothing and leaves the dialog open, the flip mode in focus.
    void turningNeedsSquareChips_data()
    {
        QTest::addColumn<int>("before");          // flip mode before
        QTest::addColumn<QStringList>("chip");    // LabeledEdit3, LabeledEdit4
        QTest::addColumn<int>("chosen");          // ComboBox2
        QTest::addColumn<QList<int>>("expected"); // width, height, flip mode; empty: refused
        QTest::newRow("all with 8x16 chips: turning refused")
            << int(FlipNone) << QStringList{"8", "16"} << int(FlipAll) << QList<int>();
        QTest::newRow("8x16 while turning: refused")
            << int(FlipAll) << QStringList{"8", "16"} << int(FlipAll) << QList<int>();
        // A width of 40000 is refused, so width 8 stays and the chip is still 8 x 16, not square.
        QTest::newRow("a refused width leaves 8x16: refused")
            << int(FlipAll) << QStringList{"40000", "16"} << int(FlipAll) << QList<int>();
        QTest::newRow("8x16 and mirrored together")
            << int(FlipAll) << QStringList{"8", "16"} << int(FlipMirror) << QList<int>{8, 16, 1};
        QTest::newRow("16x16 and turned")
            << int(FlipNone) << QStringList{"16", "16"} << int(FlipAll) << QList<int>{16, 16, 2};
        // The unreadable height keeps 8, so the chip is 8 x 8 and turning is allowed.
        QTest::newRow("unreadable height keeps 8x8, turned")
            << int(FlipNone) << QStringList{"8", "x"} << int(FlipAll) << QList<int>{8, 8, 2};
    }
    void turningNeedsSquareChips()
    {
        QFETCH(int, before);
        QFETCH(QStringList, chip);
        QFETCH(int, chosen);
        QFETCH(QList<int>, expected);
        // The flip mode before is set in AppSettings, and show then FormShow put it in the combo
        // box.
        AppSettings.FlipMode = TFlipMode(before);
        form->show();
        form->FormShow();
        const TAppSettings settingsBefore = AppSettings;
        box(3)->setText(chip.at(0));
        box(4)->setText(chip.at(1));
        auto *flips = control<QComboBox>("ComboBox2");
        flips->setCurrentIndex(chosen);
        BoxReader reader;
        control<QPushButton>("Button1")->click();
        // In every row what was committed, or kept, still passes GeometryError.
        QVERIFY(GeometryError(AppSettings).isEmpty());
        if (!expected.isEmpty()) {
            QVERIFY(!reader.shown);
            QCOMPARE(
                (QList<int>{AppSettings.ChipWidth, AppSettings.ChipHeight, AppSettings.FlipMode}),
                expected);
            return;
        }
        QVERIFY(reader.shown);
        QVERIFY(AppSettings == settingsBefore);
        QVERIFY(form->isVisible());
        // The message must contain Label4's text and the chip size "8 x 16".
        QVERIFY2(reader.text.contains(control<QLabel>("Label4")->text()), qPrintable(reader.text));
        QVERIFY2(reader.text.contains(QStringLiteral("8 x 16")), qPrintable(reader.text));
        // Focus goes to the flip mode, the control the user must change.
        QCOMPARE(form->focusWidget(), flips);
        QCOMPARE(box(3)->text(), chip.at(0)); // nothing the user typed is dropped
    }

    void closingWithoutOkCommitsNothing()
    {
        const TAppSettings before = AppSettings;
        for (int n = 1; n <= 4; ++n)
            box(n)->setText(QStringLiteral("3"));
        control<QCheckBox>("CheckBox1")->setChecked(false);
        control<QCheckBox>("CheckBox2")->setChecked(false);
        control<QCheckBox>("CheckBox3")->setChecked(true);
        control<QComboBox>("ComboBox1")->setCurrentIndex(2);
        control<QRadioButton>("RadioButton2")->setChecked(true);
        control<QRadioButton>("RadioButton4")->setChecked(true);
        // close returns true, so the close box is not refused.
        QVERIFY(form->close()); // the close box
        QVERIFY(AppSettings == before);

        form->show();
        // Showing again refills from the unchanged settings, dropping everything set above.
        QCOMPARE(box(1)->text(), QStringLiteral("32"));
        QVERIFY(control<QCheckBox>("CheckBox1")->isChecked());
        QCOMPARE(control<QComboBox>("ComboBox1")->currentIndex(), 0);
        QVERIFY(control<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(control<QRadioButton>("RadioButton3")->isChecked());
    }

    void radioPairsIndependent_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("order");
        QTest::newRow("2") << "RadioButton2" << 1 << 0;
        QTest::newRow("4") << "RadioButton4" << 0 << 1;
        // Clicks in one pair never affect the other pair, so only the last click in each pair
        // counts.
        QTest::newRow("2 4") << "RadioButton2 RadioButton4" << 1 << 1;
        QTest::newRow("2 4 1") << "RadioButton2 RadioButton4 RadioButton1" << 0 << 1;
        // 4 then 2 then 3: the order pair ends on 3 (order 0) and the kind pair on 2 (kind 1).
        QTest::newRow("4 2 3") << "RadioButton4 RadioButton2 RadioButton3" << 1 << 0;
    }
    void radioPairsIndependent()
    {
        QFETCH(QString, clicked);
        QFETCH(int, kind);
        QFETCH(int, order);
        // The names are clicked in the order they appear in the row.
        for (const QString &name : clicked.split(u' '))
            QTest::mouseClick(control<QRadioButton>(qPrintable(name)), Qt::LeftButton);
        QCOMPARE(control<QRadioButton>("RadioButton1")->isChecked(), kind == 0);
        QCOMPARE(control<QRadioButton>("RadioButton2")->isChecked(), kind == 1);
        QCOMPARE(control<QRadioButton>("RadioButton3")->isChecked(), order == 0);
        QCOMPARE(control<QRadioButton>("RadioButton4")->isChecked(), order == 1);
        control<QPushButton>("Button1")->click();
        // The kind pair commits 0 or 1 to MapOutputKind and the order pair to MapArrayOrder.
        QCOMPARE(AppSettings.MapOutputKind, kind);
        QCOMPARE(AppSettings.MapArrayOrder, order);
    }

    void settingsCommandShowsDialogModally()
    {
        // The fixture's dialog is destroyed first, so the only TSettingForm is the one the command
        // shows.
        form.reset();
        TMainForm window;
        // Defaults are set after the main window is built, so the dialog must show 32 whatever
        // settings the construction left.
        SetDefaultSettings();
        // QPointer turns null if the modal widget is deleted, so the checks below never touch a
        // dead widget.
        QPointer<QWidget> seen;
        bool filled = false;
        // A zero-time timer fires inside the modal event loop that N11Click starts, which is the
        // only moment the dialog can be operated.
        QTimer::singleShot(0, [&] {
            seen = QApplication::activeModalWidget();
            // When the modal widget is the settings dialog, it is filled and closed with OK, which
            // also ends the modal loop.
            if (auto *dialog = qobject_cast<TSettingForm *>(seen.data())) {
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("LabeledEdit1"));
                filled = edit->text() == QStringLiteral("32");
                edit->setText(QStringLiteral("16"));
                dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            } else if (seen) {
                // Any other modal widget is closed so the test cannot hang waiting on it.
                seen->close();
            }
        });
        // N11Click returns only after the modal dialog has been closed.
        window.N11Click();
        QVERIFY(qobject_cast<TSettingForm *>(seen.data()));
        // The shown dialog must be the one held by SettingForm.
        QCOMPARE(seen.data(), SettingForm);
        QVERIFY(filled);
        QCOMPARE(AppSettings.ChipsAcross, 16);
        // OK hid the dialog and committed the 16 typed into the first box.
        QVERIFY(!SettingForm->isVisible());
    }
};

TESSELLOR_TEST_MAIN(TestSettingWindow)
#include "test_settingWindow.moc"
