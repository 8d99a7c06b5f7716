#include "conversion/chipSheet.h"
#include "conversion/mapPicture.h"
#include "memcheck.h"
#include "output/outputBatch.h"
#include "output/outputReport.h"
#include "output/saveAllData.h"
#include "settings/appSettings.h"
#include "testFiles.h"
#include "testMain.h"
#include "windowSaves.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tessellor;

namespace {

QStringList PictureBlock(const QString &path)
{
    return {QStringLiteral("マップチップ出力結果"), QStringLiteral("ファイル名：\"%1\"").arg(path),
            QStringLiteral("出力サイズ：256×512"), QStringLiteral("チップサイズ：8×8"),
            QStringLiteral("\n")};
}

QStringList MapBlock(const QString &path)
{
    return {QStringLiteral("マップ配列出力結果"), QStringLiteral("ファイル名：\"%1\"").arg(path),
            QStringLiteral("出力サイズ：3×2"), QStringLiteral("フォーマット：BYTE"),
            QStringLiteral("マップ配列：[縦][横]")};
}

const QByteArray BinaryMap("\x00\x01\x02\x00\x03\x01", 6);

} // namespace

class TestSaveAllData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void namesAndOrder_data();
    void namesAndOrder();
    void allOrNothing();
    void blockTableGoesWithTheMapArray();
    void refusesTheLoadedPicture();
    void syncsBeforeRenames_data();
    void syncsBeforeRenames();
    void stopSignalWaitsForTheLastRename_data();
    void stopSignalWaitsForTheLastRename();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSaveAllData::init()
{
    SetDefaultSettings();
    OutputReport = {QStringLiteral("from an earlier command")};
    // The state a conversion of a 24 x 16 picture with four distinct chips leaves.
    SourceImage = QImage(24, 16, QImage::Format_RGB32);
    ResetChipSheet();
    ChipCount = 4;
    MapArray = {{0, 1, 2}, {0, 3, 1}};
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestSaveAllData::namesAndOrder_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("mapOutputKind");
    QTest::addColumn<int>("imageFormat");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("map");
    QTest::addColumn<bool>("cSource");

    // A picture name: the picture there, the map beside it by MapOutputKind.
    QTest::newRow(".png, binary") << "map.png" << 0 << 1 << "map.png"
                                  << "map.bin" << false;
    QTest::newRow(".PNG, C source") << "map.PNG" << 1 << 0 << "map.PNG"
                                    << "map.c" << true;
    QTest::newRow(".jpeg") << "map.jpeg" << 0 << 2 << "map.jpeg"
                           << "map.bin" << false;
    QTest::newRow(".Bmp in a dotted folder") << "v1.0/map.Bmp" << 1 << 2 << "v1.0/map.Bmp"
                                             << "v1.0/map.c" << true;
    // Any other name: the map there (its form by its own extension), the picture beside it.
    QTest::newRow(".c, bmp") << "map.c" << 0 << 0 << "map.bmp"
                             << "map.c" << true;
    QTest::newRow(".cpp, png") << "map.cpp" << 0 << 2 << "map.png"
                               << "map.cpp" << true;
    QTest::newRow(".bin even with C source chosen") << "map.bin" << 1 << 1 << "map.jpg"
                                                    << "map.bin" << false;
    QTest::newRow(".txt") << "map.txt" << 1 << 0 << "map.bmp"
                          << "map.txt" << false;
    QTest::newRow(".gif is no picture name") << "map.gif" << 0 << 2 << "map.png"
                                             << "map.gif" << false;
    QTest::newRow("no extension: appended") << "map" << 0 << 0 << "map.bmp"
                                            << "map" << false;
    QTest::newRow("dot in the folder, none in the name") << "v1.0/map" << 0 << 2 << "v1.0/map.png"
                                                         << "v1.0/map" << false;
    QTest::newRow("name ending in a dot") << "map." << 0 << 1 << "map.jpg"
                                          << "map." << false;
}

void TestSaveAllData::namesAndOrder()
{
    QFETCH(QString, chosen);
    QFETCH(int, mapOutputKind);
    QFETCH(int, imageFormat);
    QFETCH(QString, picture);
    QFETCH(QString, map);
    QFETCH(bool, cSource);

    AppSettings.MapOutputKind = TMapOutputKind(mapOutputKind);
    AppSettings.DefaultImageFormat = TImageFormat(imageFormat);
    const QString chosenPath = dir->filePath(chosen);
    const QString picturePath = dir->filePath(picture);
    const QString mapPath = dir->filePath(map);
    QVERIFY(QDir().mkpath(QFileInfo(chosenPath).absolutePath()));
    // The second file is replaced without a question.
    const QString second = chosen == picture ? mapPath : picturePath;
    {
        QFile old(second);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file of that name");
    }

    OutputReport.clear(); // as the save command does
    QString error;
    QVERIFY(SaveAllData(chosenPath, &error));
    QVERIFY(error.isEmpty());

    const QByteArray mapData = ReadAll(mapPath);
    if (cSource)
        QVERIFY(mapData.startsWith("//MAP SIZE 3\x81\x7E"
                                   "2\r\nBYTE mapData[2][3]={\r\n"));
    else
        QCOMPARE(mapData, BinaryMap);
    QImage written;
    QVERIFY(written.load(picturePath));
    QCOMPARE(written.size(), QSize(256, 512));
    QCOMPARE(
        QDir(QFileInfo(chosenPath).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    const QStringList expected = chosen == picture ? PictureBlock(picturePath) + MapBlock(mapPath)
                                                   : MapBlock(mapPath) + PictureBlock(picturePath);
    QCOMPARE(OutputReport, expected);
}

void TestSaveAllData::allOrNothing()
{
    QString error;
    const QString picturePath = dir->filePath(QStringLiteral("b.png"));
    const QString mapPath = dir->filePath(QStringLiteral("b.bin"));
    QFile::remove(picturePath);
    for (const QString &path : {picturePath, mapPath}) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }

    // Map refused (not converted for this picture), whichever comes first: both old files stay.
    SourceImage = QImage(40, 16, QImage::Format_RGB32);
    for (const QString &chosen : {mapPath, picturePath}) {
        OutputReport.clear();
        QVERIFY(!SaveAllData(chosen, &error));
        QVERIFY2(error.contains(QStringLiteral("convert the map again")) && error.contains(mapPath),
                 qPrintable(error));
        QCOMPARE(ReadAll(picturePath), QByteArray("old"));
        QCOMPARE(ReadAll(mapPath), QByteArray("old"));
        QVERIFY(OutputReport.isEmpty());
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // Picture first into a missing folder: nothing written anywhere.
    SourceImage = QImage(24, 16, QImage::Format_RGB32);
    const QString missing = dir->filePath(QStringLiteral("none/c.png"));
    QVERIFY(!SaveAllData(missing, &error));
    QVERIFY2(error.contains(missing), qPrintable(error));
    QVERIFY(OutputReport.isEmpty());
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // The second file's place taken by a folder: refused before anything is written.
    const QString blocked = dir->filePath(QStringLiteral("d.bin"));
    QVERIFY(QDir().mkpath(blocked));
    QVERIFY(!SaveAllData(dir->filePath(QStringLiteral("d.png")), &error));
    QVERIFY2(error.contains(blocked) && error.contains(QStringLiteral("folder")),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("d.png"))));
}

// With blocks on, the map array holds block numbers and the block table goes beside it, in the
// report too; a grid that is not whole blocks is refused before anything is written.
void TestSaveAllData::blockTableGoesWithTheMapArray()
{
    AppSettings.BlockWidth = 1;
    AppSettings.BlockHeight = 2;
    // The blocks of the columns: (0 0) (1 3) (2 1).
    QString error;
    OutputReport.clear();
    QVERIFY2(SaveAllData(dir->filePath("map.png"), &error), qPrintable(error));
    QCOMPARE(ReadAll(dir->filePath("map.bin")), QByteArray::fromHex("000102"));
    QCOMPARE(ReadAll(dir->filePath("map.blk")), QByteArray::fromHex("000001030201"));
    QVERIFY(!QFile::exists(dir->filePath("map.blkatt")));
    QStringList map = MapBlock(dir->filePath("map.bin"));
    map[2] = QStringLiteral("出力サイズ：3×1");
    const QStringList blocks{QStringLiteral("Blocks: 3 of 1 x 2 chips"),
                             QStringLiteral("Block table: \"%1\"").arg(dir->filePath("map.blk"))};
    QCOMPARE(OutputReport, PictureBlock(dir->filePath("map.png")) + map + blocks);

    AppSettings.BlockWidth = 2;
    OutputReport.clear();
    QVERIFY(!SaveAllData(dir->filePath("other.png"), &error));
    QVERIFY2(error.contains("the grid of 3 x 2 chips is not a whole number of blocks of 2 x 2"),
             qPrintable(error));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"map.bin", "map.blk", "map.png"}));
}

void TestSaveAllData::refusesTheLoadedPicture()
{
    // "stage1.bin" chosen while stage1.bmp is loaded: the sheet would replace the picture.
    const QString picturePath = dir->filePath(QStringLiteral("stage1.bmp"));
    SourceImage.fill(Qt::darkGreen);
    QVERIFY(SourceImage.save(picturePath));
    const QByteArray original = ReadAll(picturePath);
    SourceFileName = picturePath;
    QString error;
    QVERIFY(!SaveAllData(dir->filePath(QStringLiteral("stage1.bin")), &error));
    SourceFileName.clear();
    QVERIFY2(error.contains(picturePath) && error.contains(QStringLiteral("map picture")),
             qPrintable(error));
    QCOMPARE(ReadAll(picturePath), original);
    QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("stage1.bin"))));
    QVERIFY(OutputReport.size() == 1); // only the earlier command's line
}

void TestSaveAllData::syncsBeforeRenames_data()
{
    QTest::addColumn<QString>("fault"); // the step that fails, as "step name"; empty for none
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("sheetReplaced");
    QTest::addColumn<bool>("mapReplaced");
    QTest::addColumn<QString>("message"); // %1 the sheet, %2 the map
    const QStringList all = {"sync e.png", "sync e.bin", "rename e.png", "rename e.bin",
                             "sync folder"};
    QTest::newRow("both files synced, then both renamed, then their folder synced")
        << QString() << all << true << true << QString();
    // A failure up to the last sync leaves every target as it was.
    QTest::newRow("the map's sync fails")
        << "sync e.bin" << all.mid(0, 2) << false << false << "Kept as they were: \"%1\", \"%2\".";
    QTest::newRow("the sheet's sync fails")
        << "sync e.png" << all.mid(0, 1) << false << false << "Kept as they were: \"%1\", \"%2\".";
    QTest::newRow("the map's rename fails")
        << "rename e.bin" << all.mid(0, 4) << true << false
        << "Already replaced: \"%1\". Kept as they were: \"%2\".";
    // Both in place, but the new names may not outlast a power cut: said, not hidden.
    QTest::newRow("the folder's sync fails")
        << "sync folder" << all << true << true << "could not be synced to disk";
}

void TestSaveAllData::syncsBeforeRenames()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, steps);
    QFETCH(bool, sheetReplaced);
    QFETCH(bool, mapReplaced);
    QFETCH(QString, message);
    const QString sheetPath = dir->filePath(QStringLiteral("e.png"));
    const QString mapPath = dir->filePath(QStringLiteral("e.bin"));
    QVERIFY(WriteFile(sheetPath, "old"));
    QVERIFY(WriteFile(mapPath, "old"));

    QStringList recorded;
    OutputBatchSteps = [&](const char *step, const QString &path) {
        // The folder synced is the one that received the files, named once.
        const bool folder = std::strcmp(step, "sync folder") == 0;
        if (folder && QFileInfo(path).canonicalFilePath() != QDir(dir->path()).canonicalPath())
            recorded << QStringLiteral("another folder: %1").arg(path);
        recorded << (folder ? QString::fromLatin1(step)
                            : QString::fromLatin1(step) + QLatin1Char(' ') +
                                  QFileInfo(path).fileName());
        return recorded.last() != fault;
    };
    QString error;
    const bool saved = SaveAllData(sheetPath, &error);
    OutputBatchSteps = nullptr;
    QCOMPARE(saved, fault.isEmpty());
    QCOMPARE(recorded, steps);
    QCOMPARE(ReadAll(sheetPath) != "old", sheetReplaced);
    QCOMPARE(ReadAll(mapPath) != "old", mapReplaced);
    if (!message.isEmpty()) {
        const QString expected =
            message.contains(QLatin1String("%1")) ? message.arg(sheetPath, mapPath) : message;
        QVERIFY2(error.contains(expected), qPrintable(error));
    }
    // No temporaries left behind, whatever failed.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestSaveAllData::stopSignalWaitsForTheLastRename_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("otherThread"); // a thread of the program that blocks no signal
    for (const auto &[name, signal] : std::initializer_list<std::pair<const char *, int>>{
             {"INT", SIGINT},
             {"TERM", SIGTERM},
             {"HUP", SIGHUP},
             {"QUIT", SIGQUIT},
             {"PIPE", SIGPIPE},
             {"ALRM", SIGALRM},
             {"XCPU", SIGXCPU},
             {"XFSZ", SIGXFSZ},
             {"USR1", SIGUSR1},
             {"USR2", SIGUSR2},
             {"VTALRM", SIGVTALRM},
             {"PROF", SIGPROF},
             {"ABRT", SIGABRT},
             {"a real-time signal", SIGRTMIN + 2},
             {"TSTP, which stops the program", SIGTSTP}})
        QTest::newRow(name) << signal << false;
    QTest::newRow("USR1 reaching another thread") << int(SIGUSR1) << true;
    QTest::newRow("TERM reaching another thread") << int(SIGTERM) << true;
}

void TestSaveAllData::stopSignalWaitsForTheLastRename()
{
    QFETCH(int, signal);
    QFETCH(bool, otherThread);
    if (UnderMemcheck())
        QSKIP("Waits for a child that saves as the tests above do; not worth valgrind's time.");
    const QString sheetPath = dir->filePath(QStringLiteral("f.png"));
    const QString mapPath = dir->filePath(QStringLiteral("f.bin"));
    QVERIFY(WriteFile(sheetPath, "old"));
    QVERIFY(WriteFile(mapPath, "old"));
    // The signal sent to the process between the two renames, in a child that acts on it as the
    // programs do (by default: the end, with a core dump for some, or a stop).
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // The kernel drops a stop signal to a process group with no parent in another group of
        // its session (as a test runner may leave it): a group of its own, whose parent is this
        // test, always stops.
        if (signal == SIGTSTP)
            ::setpgid(0, 0);
        ::signal(signal, SIG_DFL);
        int pipeEnds[2] = {-1, -1};
        if (otherThread) {
            // Blocked in a read for the whole save, with every signal open to it.
            if (::pipe(pipeEnds) != 0)
                ::_exit(3);
            std::thread([reader = pipeEnds[0]] {
                char byte;
                while (::read(reader, &byte, 1) < 0 && errno == EINTR) {
                }
            }).detach();
        }
        OutputBatchSteps = [signal](const char *step, const QString &path) {
            if (std::strcmp(step, "rename") == 0 && path.endsWith(QLatin1String(".bin")))
                ::kill(::getpid(), signal);
            return true;
        };
        QString error;
        ::_exit(SaveAllData(sheetPath, &error) ? 0 : 2); // after a stop and a continue
    }
    const auto nothingSplit = [&] {
        QVERIFY(ReadAll(sheetPath) != "old");
        QVERIFY(ReadAll(mapPath) != "old");
        // No temporary, seen or hidden, is left.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("f.bin"), QStringLiteral("f.png")}));
    };
    int status = 0;
    QCOMPARE(::waitpid(child, &status, WUNTRACED), child);
    if (signal == SIGTSTP) {
        QVERIFY2(WIFSTOPPED(status), qPrintable(QString::number(status)));
        nothingSplit();
        ::kill(child, SIGCONT);
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 qPrintable(QString::number(status)));
        return;
    }
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == signal,
             qPrintable(QString::number(status)));
    nothingSplit();
}

TESSELLOR_TEST_MAIN(TestSaveAllData)
#include "test_saveAllData.moc"
