/*
 * Checks that InstallTranslations, given a Japanese locale, makes Qt's standard dialogs and the
 * program's own texts come back in Japanese. initTestCase runs once before the test functions, so
 * every check reads texts under the translations it installed. The dialog checks build real
 * widgets and compare their button and label texts. programTexts looks texts up by context and
 * source text through QCoreApplication::translate.
 */
#include "settings/translations.h"
#include "testMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tessellor;

// The program's start-up installs these translations; here they are installed the same way and
// the texts of Qt's standard dialogs and of the program are read back.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallTranslations(QLocale(QLocale::Japanese, QLocale::Japan)); }

    void questionButtons()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Warning"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    }

    void fileDialogs_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("accept");
        // Each row picks an accept mode and the accept-button text it should show; both modes
        // expect the same Cancel button and labels.
        QTest::newRow("open") << false << "開く(&O)";
        QTest::newRow("save") << true << "保存(&S)";
    }
    void fileDialogs()
    {
        QFETCH(bool, save);
        QFETCH(QString, accept);
        QFileDialog dialog;
        // Qt then builds its own widget dialog, whose button box and labels findChild and
        // findChildren can reach.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QStringList texts;
        for (QAbstractButton *button : buttons->buttons())
            texts << button->text();
        // On failure, the texts actually found are printed, joined by commas.
        QVERIFY2(texts.contains(accept) && texts.contains(QStringLiteral("キャンセル")),
                 qPrintable(texts.join(QLatin1Char(','))));
        QStringList labels;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("ファイル名(&N):")) &&
                     labels.contains(QStringLiteral("ファイルの種類:")),
                 qPrintable(labels.join(QLatin1Char(','))));
    }

    void programTexts()
    {
        // The raw translation is compared before arg(), so the %1 and %2 placeholders must appear
        // in it unchanged.
        QCOMPARE(
            QCoreApplication::translate("MapPicture", "Cannot read the map picture \"%1\": %2"),
            QStringLiteral("マップ画像 \"%1\" を読み込めません: %2"));
        QCOMPARE(QCoreApplication::translate("PicturePreviewPanel", "No preview"),
                 QStringLiteral("プレビューなし"));
        QCOMPARE(QCoreApplication::translate("TSettingForm",
                                             "Treat mirrored or turned chips as the same"),
                 QStringLiteral("反転・回転したチップを同じとみなす"));
        QCOMPARE(QCoreApplication::translate("TSettingForm", "Mirrored"),
                 QStringLiteral("左右上下反転"));
    }
};

TESSELLOR_TEST_MAIN(TestTranslations)
#include "test_translations.moc"
