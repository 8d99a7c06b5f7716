/*
 * Checks which sets of output paths OutputTargetsError accepts and which it refuses, and with what
 * wording, using a temporary folder of regular files, symbolic and hard links, a FIFO, a link to a
 * device, dangling links and a link loop. init rebuilds that folder before every test function and
 * every data row, so each check starts from the same files. The two batch tests drive TOutputBatch
 * through Open, writes and Commit. The first checks that a failed open leaves an earlier target
 * old and no temporaries behind. The second checks that a commit failing partway names the targets
 * already replaced and those kept.
 */
#include "output/outputBatch.h"
#include "output/outputTargets.h"
#include "testFiles.h"
#include "testMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tessellor;

namespace {} // namespace

class TestOutputTargets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void targets_data();
    void targets();
    void batchCommitsAllOrNothing();
    void batchNamesReplacedAndKept();

private:
    // Replaced by init before each test function, which destroys the previous QTemporaryDir and so
    // removes its folder.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestOutputTargets::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(WriteFile(dir->filePath(QStringLiteral("map.png")), "picture"));
    QVERIFY(WriteFile(dir->filePath(QStringLiteral("old.bin")), "old"));
    QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("sub"))));
    // QFile::link makes symbolic links; hard.png is made with ::link instead, a second name for
    // the same file that no link resolution leads back to map.png.
    QVERIFY(QFile::link(dir->filePath(QStringLiteral("map.png")),
                        dir->filePath(QStringLiteral("soft.png"))));
    QVERIFY(QFile::link(dir->filePath(QStringLiteral("old.bin")),
                        dir->filePath(QStringLiteral("toold.bin"))));
    QVERIFY(QFile::link(dir->filePath(QStringLiteral("sub")),
                        dir->filePath(QStringLiteral("linkedsub"))));
    QVERIFY(::link(QFile::encodeName(dir->filePath(QStringLiteral("map.png"))).constData(),
                   QFile::encodeName(dir->filePath(QStringLiteral("hard.png"))).constData()) == 0);
    // A named pipe readable and writable by the owner only.
    QVERIFY(::mkfifo(QFile::encodeName(dir->filePath(QStringLiteral("fifo.bin"))).constData(),
                     0600) == 0);
    // An absolute link target, so null.bin leads out of the test folder to a device.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir->filePath(QStringLiteral("null.bin"))));
    QVERIFY(QFile::link(dir->filePath(QStringLiteral("fifo.bin")),
                        dir->filePath(QStringLiteral("tofifo.bin"))));
    // Dangling links: the save creates the file they name.
    QVERIFY(QFile::link(QStringLiteral("m.bin"), dir->filePath(QStringLiteral("dangling.png"))));
    // Relative link targets resolve against the link's own folder: chain.c leads to dangling.png,
    // then to the missing m.bin, two hops before the end.
    QVERIFY(QFile::link(QStringLiteral("dangling.png"), dir->filePath(QStringLiteral("chain.c"))));
    // The missing end sits behind a linked folder: linkedsub is a link to sub, so toy.png ends at
    // sub/y.bin.
    QVERIFY(
        QFile::link(QStringLiteral("linkedsub/y.bin"), dir->filePath(QStringLiteral("toy.png"))));
    // loop1.png and loop2.png point at each other, so following either never reaches a file.
    QVERIFY(QFile::link(QStringLiteral("loop2.png"), dir->filePath(QStringLiteral("loop1.png"))));
    QVERIFY(QFile::link(QStringLiteral("loop1.png"), dir->filePath(QStringLiteral("loop2.png"))));
}

void TestOutputTargets::targets_data()
{
    QTest::addColumn<QStringList>("targets"); // names in the test's folder
    QTest::addColumn<QString>("refusal");     // empty: allowed
    QTest::newRow("new files") << QStringList{"a.png", "a.bin"} << "";
    QTest::newRow("an existing regular file") << QStringList{"old.bin"} << "";
    QTest::newRow("a link to a regular file") << QStringList{"toold.bin"} << "";
    // One refused name refuses the whole list, even though a.bin alone would be allowed.
    QTest::newRow("the picture") << QStringList{"a.bin", "map.png"} << "map picture";
    QTest::newRow("the picture spelled with ./") << QStringList{"./map.png"} << "map picture";
    QTest::newRow("the picture through a link") << QStringList{"soft.png"} << "map picture";
    QTest::newRow("the picture through a hard link") << QStringList{"hard.png"} << "map picture";
    // A target that does not exist yet still counts as the same file when it is named twice, here
    // literally and in the next row through a linked folder.
    QTest::newRow("two outputs on one new file") << QStringList{"x.png", "x.png"} << "same file";
    QTest::newRow("two spellings of one new file")
        << QStringList{"sub/x.png", "linkedsub/x.png"} << "same file";
    QTest::newRow("two names of one old file")
        << QStringList{"old.bin", "toold.bin"} << "same file";
    QTest::newRow("a dangling link alone") << QStringList{"dangling.png"} << "";
    // The dangling link and the file it will create clash in either order, as the next row checks.
    QTest::newRow("a dangling link and the file it names")
        << QStringList{"dangling.png", "m.bin"} << "same file";
    QTest::newRow("the named file and a dangling link to it")
        << QStringList{"m.bin", "dangling.png"} << "same file";
    QTest::newRow("a link to a dangling link and its end")
        << QStringList{"chain.c", "m.bin"} << "same file";
    QTest::newRow("a dangling link through a linked folder")
        << QStringList{"toy.png", "sub/y.bin"} << "same file";
    QTest::newRow("links in a loop") << QStringList{"loop1.png"} << "symbolic links";
    QTest::newRow("a FIFO") << QStringList{"fifo.bin"} << "FIFO";
    QTest::newRow("a link to a FIFO") << QStringList{"tofifo.bin"} << "FIFO";
    QTest::newRow("a device through a link") << QStringList{"null.bin"} << "device";
    QTest::newRow("a folder") << QStringList{"sub"} << "folder";
    // old.bin is a regular file, so a path below it cannot exist; the row expects the system's
    // wording for that error.
    QTest::newRow("a file in place of a folder")
        << QStringList{"old.bin/x.png"} << "Not a directory";
}

void TestOutputTargets::targets()
{
    QFETCH(QStringList, targets);
    QFETCH(QString, refusal);
    const QString picture = dir->filePath(QStringLiteral("map.png"));
    // Plain concatenation keeps spellings such as "./map.png" as written, so the check sees them
    // unnormalised.
    for (QString &target : targets)
        target = dir->path() + QLatin1Char('/') + target;
    const QString error = OutputTargetsError(targets, picture);
    if (refusal.isEmpty()) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else {
        // Only a fragment of the message is matched, so the wording around it may change.
        QVERIFY2(error.contains(refusal), qPrintable(error));
        // The error names the path it refuses, resolved to a full name.
        QVERIFY2(error.contains(dir->path()), qPrintable(error));
    }
    // Every row, allowed or refused, must leave the picture's content untouched.
    QCOMPARE(ReadAll(picture), QByteArray("picture"));
}

void TestOutputTargets::batchCommitsAllOrNothing()
{
    const QString first = dir->filePath(QStringLiteral("old.bin"));
    // init never creates the folder "none", so opening this target fails.
    const QString second = dir->filePath(QStringLiteral("none/b.bin"));
    {
        // The batch is scoped so that its destructor runs before the checks below it; an
        // uncommitted batch must leave first as it was.
        TOutputBatch batch;
        QString error;
        QFile *file = batch.Open(first, &error);
        QVERIFY(file);
        QVERIFY(WriteAll(*file, "new", 3));
        // The second file cannot even be opened: the batch is dropped, the first stays old.
        QVERIFY(!batch.Open(second, &error));
        QVERIFY(!error.isEmpty());
    }
    // Temporaries are looked for under the target's name as a prefix, with or without a leading
    // dot.
    QCOMPARE(ReadAll(first), QByteArray("old"));
    // No temporaries left behind, seen or hidden.
    QCOMPARE(QDir(dir->path())
                 .entryList({QStringLiteral("old.bin*"), QStringLiteral(".old.bin*")},
                            QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.bin")});
}

void TestOutputTargets::batchNamesReplacedAndKept()
{
    // A target that turns into a folder after its file was written: the rename fails at commit.
    const QString first = dir->filePath(QStringLiteral("old.bin"));
    const QString second = dir->filePath(QStringLiteral("second.bin"));
    const QString third = dir->filePath(QStringLiteral("third.bin"));
    TOutputBatch batch;
    QString error;
    for (const QString &path : {first, second, third}) {
        QFile *file = batch.Open(path, &error);
        QVERIFY(file);
        QVERIFY(WriteAll(*file, "new", 3));
    }
    // A folder, with an entry inside it, now stands where second.bin is to go, so renaming onto it
    // fails. first.bin is renamed before that and third.bin after, which the two messages below
    // check.
    QVERIFY(QDir().mkpath(second + QStringLiteral("/occupied")));
    QVERIFY(!batch.Commit(&error));
    QVERIFY2(error.contains(QStringLiteral("Already replaced: \"%1\"").arg(first)),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Kept as they were: \"%1\", \"%2\"").arg(second, third)),
             qPrintable(error));
    QCOMPARE(ReadAll(first), QByteArray("new"));
    // third.bin did not exist before and its rename never ran, so it must still be missing.
    QVERIFY(!QFileInfo::exists(third));
}

TESSELLOR_TEST_MAIN(TestOutputTargets)
#include "test_outputTargets.moc"
