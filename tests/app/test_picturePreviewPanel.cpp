/*
 * Checks the picture preview panel end to end: each test writes picture bytes into a temporary
 * folder, asks the panel for a preview with ShowPreviewOf, waits for its PreviewShown signal and
 * reads the three labels PreviewThumbnail, PreviewSize and PreviewGrid. Tests that need a set
 * order of decodes swap the panel's Reader for one that wraps ReadPicturePreview and stalls on
 * semaphores, and use WorkersIdle to know that stale results have been handled. Each test gets
 * default settings and a freshly shown panel from init; the last two build the main window
 * instead, to test the panel attached to its open-picture dialog.
 */
#include "app/mainWindow.h"
#include "app/picturePreviewPanel.h"
#include "conversion/mapPicture.h"
#include "settings/appSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "pictureBytes.h"
#include "testMain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace tessellor;

namespace {

// True while any visible top-level widget is a QMessageBox; the tests use it to show that a bad
// file is reported in the panel's own text and never by a box.
bool MessageBoxShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](QWidget *w) { return w->isVisible() && qobject_cast<QMessageBox *>(w); });
}

} // namespace

class TestPicturePreviewPanel : public QObject
{
    Q_OBJECT

private:
    // Every written file lands here; names the folder cannot see, such as raw non-UTF-8 bytes, are
    // unlinked by hand.
    QTemporaryDir dir;
    // Held here so cleanup can destroy it between tests; the dialog tests reset it first so only
    // the dialog's own panel is live.
    std::unique_ptr<PicturePreviewPanel> panel;

    // Finds a panel label by object name; a missing one stops the whole run with qFatal rather
    // than dereferencing null.
    QLabel *Label(const char *name) const
    {
        auto *label = panel->findChild<QLabel *>(QString::fromLatin1(name));
        if (!label)
            qFatal("no label %s", name);
        return label;
    }
    // A thumbnail counts as shown only when the label holds a non-null pixmap; otherwise the
    // label's text carries the no-preview reason.
    bool HasThumbnail() const { return !Label("PreviewThumbnail")->pixmap().isNull(); }
    QString SizeText() const { return Label("PreviewSize")->text(); }
    QString GridText() const { return Label("PreviewGrid")->text(); }

    // Asks for the preview of path and waits until the panel shows it.
    void Preview(const QString &path)
    {
        // The spy is made before the request so a fast result is still caught; exactly one signal
        // naming path must come within ten seconds.
        QSignalSpy shown(panel.get(), &PicturePreviewPanel::PreviewShown);
        panel->ShowPreviewOf(path);
        QVERIFY(shown.wait(10000));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().toString(), path);
    }

    // Writes bytes under name and returns the full path, stopping the run if the file cannot be
    // written whole.
    QString Write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Encodes into memory in the named format, so test rows can cut, corrupt or misname the bytes
    // before writing them.
    static QByteArray Encoded(const QImage &image, const char *format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        // Default settings fix the chip size the grid text divides by; chipSizeFromSettings
        // changes it, and this puts it back for the next test.
        SetDefaultSettings();
        panel = std::make_unique<PicturePreviewPanel>();
        panel->show();
    }
    void cleanup() { panel.reset(); }

    void files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("thumbnail");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("reason"); // after "No preview: " when there is no thumbnail

        const QString damaged = QStringLiteral(
            "the file is damaged or not a picture of the format its extension names");
        QImage map(64, 48, QImage::Format_RGB32);
        map.fill(qRgb(200, 30, 30));
        const QByteArray png = Encoded(map, "png");
        // With the default chip size the grid is 8 by 8 pixel cells: 64 x 48 gives 8 x 6.
        QTest::newRow("PNG") << "map.png" << png << true << "64 x 48 pixels"
                             << "8 x 6 grid cells" << QString();
        QTest::newRow("JPEG, upper-case name")
            << "MAP.JPG" << Encoded(map, "jpeg") << true << "64 x 48 pixels"
            << "8 x 6 grid cells" << QString();
        // A partial cell still counts: 65 / 8 rounds up to 9 and 9 / 8 to 2, giving 9 x 2.
        QTest::newRow("BMP with edge cells")
            << "edge.bmp" << Encoded(map.copy(0, 0, 65, 9), "bmp") << true << "65 x 9 pixels"
            << "9 x 2 grid cells" << QString();
        // The header is whole, the pixels are not: the size, but no picture, and why.
        QTest::newRow("truncated PNG")
            << "cut.png" << png.left(png.indexOf("IDAT") + 8) << false << "64 x 48 pixels"
            << "8 x 6 grid cells" << damaged;
        // libjpeg fills what is missing with grey and only warns: never shown as a picture.
        QImage noisy(256, 256, QImage::Format_RGB32);
        // A noisy picture, so the JPEG holds enough scan data for a cut at half to fall in the
        // pixels while the header stays whole.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                noisy.setPixel(x, y, qRgb(x, y, (x * y) & 255));
        const QByteArray jpeg = Encoded(noisy, "jpeg");
        // Half the file: the header still gives 256 x 256 and 256 / 8 = 32 cells each way.
        QTest::newRow("truncated JPEG")
            << "cut.jpg" << jpeg.left(jpeg.size() / 2) << false << "256 x 256 pixels"
            << "32 x 32 grid cells" << damaged;
        // 3000 copies of one byte have no header, so neither size nor grid is known.
        QTest::newRow("garbage") << "noise.jpg" << QByteArray(3000, '\x5a') << false << QString()
                                 << QString() << damaged;
        QTest::newRow("empty file")
            << "empty.png" << QByteArray() << false << QString() << QString() << damaged;
        // Loading goes by the extension; so does the preview.
        QTest::newRow("PNG named .bmp")
            << "map.bmp" << png << false << QString() << QString() << damaged;
        // A name without a picture extension is refused with its own reason, whatever the bytes
        // hold.
        QTest::newRow("not a picture name") << "map.txt" << png << false << QString() << QString()
                                            << "not a .bmp, .jpg, .jpeg or .png file";
        // 4200 x 4200 needs more than 64 MiB decoded: its size, and no decode.
        QImage big(4200, 4200, QImage::Format_Mono);
        big.fill(0);
        // Size and grid come from the header alone: 4200 / 8 = 525 cells each way.
        QTest::newRow("too big to decode")
            << "big.png" << Encoded(big, "png") << false << "4200 x 4200 pixels"
            << "525 x 525 grid cells"
            << "too large to preview";
        // A JPEG of that size decodes at an eighth of it: a thumbnail all the same.
        QTest::newRow("big JPEG") << "big.jpg"
                                  << Encoded(big.convertToFormat(QImage::Format_RGB32), "jpeg")
                                  << true << "4200 x 4200 pixels"
                                  << "525 x 525 grid cells" << QString();
    }
    // The reason is checked only when no thumbnail is shown; a shown thumbnail must fit within
    // ThumbnailBox.
    void files()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, thumbnail);
        QFETCH(QString, size);
        QFETCH(QString, grid);
        QFETCH(QString, reason);
        const QString path = Write(name, bytes);
        Preview(path);
        QCOMPARE(HasThumbnail(), thumbnail);
        QCOMPARE(SizeText(), size);
        QCOMPARE(GridText(), grid);
        if (!thumbnail)
            QCOMPARE(Label("PreviewThumbnail")->text(), QStringLiteral("No preview: ") + reason);
        QVERIFY(!MessageBoxShown());
        if (thumbnail) {
            const QImage shown = Label("PreviewThumbnail")->pixmap().toImage();
            QVERIFY(shown.width() <= PicturePreviewPanel::ThumbnailBox.width());
            QVERIFY(shown.height() <= PicturePreviewPanel::ThumbnailBox.height());
        }
    }

    // Pictures that Qt's own readers decode otherwise than the loader: the thumbnail is the
    // loaded picture, scaled as the panel scales.
    void thumbnailIsWhatLoads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");

        TBmpLayout shortTable; // 8 colours stored, colour count 0: the pixels follow at once
        shortTable.Table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                            0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080};
        // Six rows of ten pixels, each the index (x + y) % 8 into the eight colours.
        for (int y = 0; y < 6; ++y) {
            shortTable.Rows.append(QList<quint32>());
            for (int x = 0; x < 10; ++x)
                shortTable.Rows.last().append(quint32((x + y) % 8));
        }
        QTest::newRow("BMP with a short colour table") << "short.bmp" << BuiltBmp(shortTable);
        // The same table over 420 x 300 pixels in bands of 7 columns and 5 rows, big enough that
        // the comparison covers scaling too.
        TBmpLayout wideTable = shortTable; // big enough to be scaled down
        wideTable.Rows.clear();
        for (int y = 0; y < 300; ++y) {
            wideTable.Rows.append(QList<quint32>());
            for (int x = 0; x < 420; ++x)
                wideTable.Rows.last().append(quint32((x / 7 + y / 5) % 8));
        }
        QTest::newRow("big BMP with a short colour table, scaled")
            << "wide.bmp" << BuiltBmp(wideTable);
        // A 16-bit bitfields BMP with 5-6-5 masks; its row holds all bits set, the lowest bit of
        // each channel, red and green near half with blue 3, and green alone.
        TBmpLayout x565;
        x565.Bits = 16;
        x565.Compression = 3;
        x565.Masks = {0xF800, 0x07E0, 0x001F};
        x565.Rows = {{0xFFFF, 1u << 11 | 1u << 5 | 1u, 16u << 11 | 32u << 5 | 3u, 0x07E0}};
        QTest::newRow("16-bit BMP 5-6-5") << "565.bmp" << BuiltBmp(x565);
        // A 124-byte header with the alpha mask in the top byte; the row has two pixels of alpha
        // 0, one of full alpha and one of alpha 0x80.
        TBmpLayout argb;
        argb.HeaderSize = 124;
        argb.Bits = 32;
        argb.Compression = 3;
        argb.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        argb.Rows = {{0x00FF0000, 0x000000FF, 0xFF102030, 0x80000000}};
        QTest::newRow("32-bit BMP with an alpha mask") << "alpha.bmp" << BuiltBmp(argb);
        // Two rows of 16-bit samples whose first pixel equals the key colour passed last.
        QTest::newRow("16-bit RGB PNG with a key colour")
            << "key.png"
            << WideRgbPng(
                   {{{1000, 2000, 3000}, {65535, 0, 0}}, {{1000, 2000, 3000}, {0, 0, 65535}}},
                   {1000, 2000, 3000});
    }
    // LoadMapPicture must accept the file first; its picture is then the reference for the
    // thumbnail.
    void thumbnailIsWhatLoads()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = Write(name, bytes);
        QImage loaded;
        QString error;
        QCOMPARE(LoadMapPicture(loaded, path, &error), LoadResult::Loaded);
        Preview(path);
        QVERIFY(HasThumbnail());
        const QImage shown =
            Label("PreviewThumbnail")->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(SizeText(),
                 QStringLiteral("%1 x %2 pixels").arg(loaded.width()).arg(loaded.height()));
        // When the panel scaled, the reference is scaled to the same size with smooth
        // transformation, so only a different decode would differ.
        const QImage expected =
            shown.size() == loaded.size()
                ? loaded
                : loaded.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(shown.width() <= PicturePreviewPanel::ThumbnailBox.width());
        QCOMPARE(shown, expected.convertToFormat(QImage::Format_RGB32));
    }

    // The dialog names a file whose name is not UTF-8 with U+FFFD for the lost byte: the
    // thumbnail is still the file's.
    void nameOfAnyBytes()
    {
        QImage map(16, 8, QImage::Format_RGB32);
        map.fill(qRgb(10, 200, 30));
        // The byte 0xE9 alone is not UTF-8; the file is made through fopen with the raw bytes,
        // since a QString name would not give them back.
        const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xe9.png";
        const QByteArray bytes = Encoded(map, "png");
        QFile file;
        QVERIFY(file.open(::fopen(raw.constData(), "wb"), QIODevice::WriteOnly,
                          QFileDevice::AutoCloseHandle));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QSignalSpy shown(panel.get(), &PicturePreviewPanel::PreviewShown);
        // The panel gets the decoded name, as the dialog would pass it, and must still reach the
        // file.
        panel->ShowPreviewOf(QFile::decodeName(raw));
        QVERIFY(shown.wait(10000));
        // Read before unlinking, so removing the file cannot change what is checked.
        const bool thumbnail = HasThumbnail();
        ::unlink(raw.constData()); // QTemporaryDir knows no such name
        QVERIFY2(thumbnail, qPrintable(Label("PreviewThumbnail")->text()));
        QCOMPARE(Label("PreviewThumbnail")->pixmap().toImage().pixel(4, 4), qRgb(10, 200, 30));
    }

    void bigPictureThumbnailFitsTheBox()
    {
        QImage wide(1000, 250, QImage::Format_RGB32);
        wide.fill(qRgb(0, 0, 255));
        Preview(Write(QStringLiteral("wide.jpeg"), Encoded(wide, "jpeg")));
        // The picture is 4:1; scaling 1000 x 250 by one fifth gives 200 x 50, the aspect kept.
        QCOMPARE(Label("PreviewThumbnail")->pixmap().size(), QSize(200, 50));
    }

    void transparentThumbnailOverWhite()
    {
        QImage clear(20, 20, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        Preview(Write(QStringLiteral("clear.png"), Encoded(clear, "png")));
        // Transparent pixels must show as white.
        QCOMPARE(Label("PreviewThumbnail")->pixmap().toImage().pixel(10, 10), qRgb(255, 255, 255));
    }

    void chipSizeFromSettings()
    {
        // With 16 x 32 chips, 100 / 16 = 6.25 rounds up to 7 columns and 100 / 32 = 3.125 up to 4
        // rows.
        AppSettings.ChipWidth = 16;
        AppSettings.ChipHeight = 32;
        QImage map(100, 100, QImage::Format_RGB32);
        map.fill(0);
        Preview(Write(QStringLiteral("map.png"), Encoded(map, "png")));
        QCOMPARE(GridText(), QStringLiteral("7 x 4 grid cells"));
    }

    void fifoIsNeverOpened()
    {
        // A reader that opened it would wait forever for a writer.
        const QString path = dir.filePath(QStringLiteral("pipe.png"));
        // A named pipe with a picture name; the panel must still signal an empty preview without
        // blocking.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        Preview(path);
        QVERIFY(!HasThumbnail());
        QVERIFY(SizeText().isEmpty());
        QVERIFY(!MessageBoxShown());
    }

    void newestSelectionWins()
    {
        QImage first(30, 20, QImage::Format_RGB32);
        first.fill(qRgb(255, 0, 0));
        QImage second(50, 40, QImage::Format_RGB32);
        second.fill(qRgb(0, 255, 0));
        const QString slow = Write(QStringLiteral("slow.png"), Encoded(first, "png"));
        const QString quick = Write(QStringLiteral("quick.png"), Encoded(second, "png"));

        // The first file's decode is held until the second one is on the panel.
        QSemaphore slowStarted;
        // slowStarted says the slow decode has begun, release lets it go on, and slowDone says
        // ReadPicturePreview has returned for it.
        QSemaphore release;
        QSemaphore slowDone;
        // The replacement Reader runs off the test's thread and holds back only the slow file's
        // decode.
        panel->Reader = [&](const QString &path, QSize box) {
            if (path == slow) {
                slowStarted.release();
                release.acquire();
            }
            PicturePreview preview = ReadPicturePreview(path, box);
            if (path == slow)
                slowDone.release();
            return preview;
        };
        QSignalSpy shown(panel.get(), &PicturePreviewPanel::PreviewShown);
        QSignalSpy idle(panel.get(), &PicturePreviewPanel::WorkersIdle);
        panel->ShowPreviewOf(slow);
        QVERIFY(slowStarted.tryAcquire(1, 10000));
        // Asked while the slow decode still waits, so the quick result arrives first and the slow
        // one is stale.
        panel->ShowPreviewOf(quick);
        QVERIFY(shown.wait(10000));
        release.release();
        QVERIFY(slowDone.tryAcquire(1, 10000));
        // Once the slow look has ended, anything it posted (a stale result) has been handled.
        QVERIFY(idle.wait(10000));

        // Only one PreviewShown, for quick: the slow result, though it came later, must not
        // replace it.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().toString(), quick);
        QCOMPARE(SizeText(), QStringLiteral("50 x 40 pixels"));
        QCOMPARE(Label("PreviewThumbnail")->pixmap().toImage().pixel(0, 0), qRgb(0, 255, 0));
    }

    void clearedForFoldersAndNothing()
    {
        QImage map(64, 48, QImage::Format_RGB32);
        map.fill(0);
        Preview(Write(QStringLiteral("map.png"), Encoded(map, "png")));
        // A folder clears the labels at once, with no PreviewShown to wait for.
        panel->ShowPreviewOf(dir.path());
        QVERIFY(!HasThumbnail());
        QVERIFY(SizeText().isEmpty());
        // Filled again so that clearing by an empty name shows as a change.
        Preview(Write(QStringLiteral("map.png"), Encoded(map, "png")));
        panel->ShowPreviewOf(QString());
        QVERIFY(SizeText().isEmpty());
    }

    // A decode that takes a while says so until its thumbnail is there.
    void slowDecodeSaysItIsDecoding()
    {
        QImage map(64, 48, QImage::Format_RGB32);
        map.fill(qRgb(0, 0, 255));
        const QString path = Write(QStringLiteral("big.jpg"), Encoded(map, "jpg"));
        QSemaphore release;
        // Every decode waits until the test releases it, leaving time to see the waiting text.
        panel->Reader = [&](const QString &file, QSize box) {
            release.acquire();
            return ReadPicturePreview(file, box);
        };
        QSignalSpy shown(panel.get(), &PicturePreviewPanel::PreviewShown);
        panel->ShowPreviewOf(path);
        QTRY_COMPARE(Label("PreviewThumbnail")->text(),
                     QCoreApplication::translate("PicturePreviewPanel", "Decoding the picture..."));
        QVERIFY(shown.isEmpty());
        release.release();
        QVERIFY(shown.wait(10000));
        QVERIFY(HasThumbnail());
        QCOMPARE(SizeText(), QStringLiteral("64 x 48 pixels"));
    }

    // The preview is of the file the dialog would open: the one selected as it opens (the file
    // opened last), then a name typed into its name field, and nothing for a name of no file.
    void followsTheFileTheDialogWouldOpen()
    {
        // The test's own panel goes, so only the one the window builds is live.
        panel.reset();
        TMainForm window;
        QFileDialog *dialog = window.OpenPictureDialog1;
        auto *attached =
            dialog->findChild<PicturePreviewPanel *>(QStringLiteral("OpenPictureDialog1Preview"));
        // The window attaches its panel to the open dialog under this object name.
        QVERIFY(attached);
        const auto size = [attached] {
            return attached->findChild<QLabel *>(QStringLiteral("PreviewSize"))->text();
        };
        QImage first(30, 20, QImage::Format_RGB32);
        first.fill(qRgb(1, 2, 3));
        QImage second(50, 40, QImage::Format_RGB32);
        second.fill(qRgb(4, 5, 6));
        const QString firstPath = Write(QStringLiteral("first.png"), Encoded(first, "png"));
        Write(QStringLiteral("second.png"), Encoded(second, "png"));
        dialog->setDirectory(dir.path());
        // A file selected before the dialog opens stands for the file opened last; the panel must
        // preview it as the dialog opens.
        dialog->selectFile(firstPath);

        QStringList seen;
        // exec runs its own event loop, so the user's steps are queued to run inside it and end
        // with reject.
        QTimer::singleShot(0, dialog, [&] {
            QSignalSpy shown(attached, &PicturePreviewPanel::PreviewShown);
            if (shown.wait(10000))
                seen << size();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name->setFocus();
            // Selecting all the text lets the typed name replace the full path.
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("second.png"));
            if (shown.wait(10000))
                seen << size();
            QTest::keyClicks(name, QStringLiteral(".old")); // "second.png.old": no such file
            // No signal comes for a name of no file, so the empty size label is polled for.
            QTRY_VERIFY(size().isEmpty());
            seen << size();
            dialog->reject();
        });
        dialog->exec();
        QCOMPARE(seen, (QStringList{QStringLiteral("30 x 20 pixels"),
                                    QStringLiteral("50 x 40 pixels"), QString()}));
    }

    void openDialogDrivesIt()
    {
        panel.reset();
        TMainForm window;
        QFileDialog *dialog = window.OpenPictureDialog1;
        auto *attached =
            dialog->findChild<PicturePreviewPanel *>(QStringLiteral("OpenPictureDialog1Preview"));
        QVERIFY(attached);
        auto *grid = qobject_cast<QGridLayout *>(dialog->layout());
        QVERIFY(grid);
        // The panel must be placed within the dialog's own layout, a QGridLayout.
        QVERIFY(grid->indexOf(attached) >= 0);

        QImage map(64, 48, QImage::Format_RGB32);
        map.fill(qRgb(1, 2, 3));
        const QString path = Write(QStringLiteral("map.png"), Encoded(map, "png"));
        QSignalSpy shown(attached, &PicturePreviewPanel::PreviewShown);
        emit dialog->currentChanged(path); // as the dialog does when the user selects the file
        QVERIFY(shown.wait(10000));
        QCOMPARE(attached->findChild<QLabel *>(QStringLiteral("PreviewSize"))->text(),
                 QStringLiteral("64 x 48 pixels"));
        QVERIFY(
            !attached->findChild<QLabel *>(QStringLiteral("PreviewThumbnail"))->pixmap().isNull());
    }
};

TESSELLOR_TEST_MAIN(TestPicturePreviewPanel)
#include "test_picturePreviewPanel.moc"
