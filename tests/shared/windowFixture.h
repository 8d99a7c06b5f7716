#pragma once

// What the tests of the main window share: its pictures, a box answerer, and a fixture that makes
// a window, finds its parts and loads, saves and shows as a user does.

#include "app/mainControls.h"
#include "app/mainWindow.h"
#include "testPictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The start command's captions: as it starts a run, and while one runs.
inline const QString StartCaption = QString::fromUtf8("データ変換開始");
inline const QString StopCaption = QString::fromUtf8("データ変換中止");

// A map whose every 8x8 cell has a colour of its own: each cell is a new chip.
inline QImage DistinctCells(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x / 8) * 16 % 256, (y / 8) * 16 % 256, 100));
    return image;
}

// Answers the next modal message box with the given button, from inside the box's own event
// loop, and keeps what it showed. Stops looking when it goes out of scope.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton button)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer.stop();
            shown = true;
            busyCursor = QApplication::overrideCursor() != nullptr;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            if (QAbstractButton *answer = box->button(button))
                answer->click();
            else
                box->reject();
        });
        timer.start(5);
    }

    bool shown = false;
    bool busyCursor = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;

private:
    QTimer timer;
};

// A main window made afresh for each test function (Init, Cleanup), with files of the test in a
// folder of its own.
class WindowFixture
{
protected:
    std::unique_ptr<tessellor::TMainForm> window;
    QTemporaryDir dir;

    void Init()
    {
        QVERIFY(dir.isValid());
        window = std::make_unique<tessellor::TMainForm>();
    }
    void Cleanup()
    {
        tessellor::ConversionRunning = false;
        window.reset();
    }

    template <typename T> T *Child(const char *name) const
    {
        T *child = window->findChild<T *>(QString::fromLatin1(name));
        if (!child)
            qFatal("no child %s", name);
        return child;
    }
    QAction *Action(const char *name) const { return Child<QAction>(name); }
    QString Panel(int index) const
    {
        return Child<QLabel>(QStringLiteral("StatusBar1Panel%1").arg(index).toLatin1().constData())
            ->text();
    }
    QString Save(const QImage &image, const QString &name, const char *format = nullptr) const
    {
        const QString path = dir.filePath(name);
        if (!image.save(path, format))
            qFatal("cannot save %s", qPrintable(path));
        return path;
    }
    // Runs a save command: types the name into its file dialog, then closes the report. A
    // question on the way (a file to replace) is answered No and the save given up, which the
    // test then finds.
    void SaveWith(const QString &name, const std::function<void()> &command)
    {
        QTimer answering;
        QString question;
        QObject::connect(&answering, &QTimer::timeout, window.get(), [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                if (!question.isEmpty()) {
                    dialog->reject();
                    return;
                }
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                // As a user types: into the name field once it has the keyboard (the offscreen
                // platform does not always activate a new window by itself).
                if (!edit->hasFocus()) {
                    dialog->activateWindow();
                    edit->setFocus();
                    return;
                }
                edit->setText(name);
                // After this call: a box the key brings up finds the timer free to answer it.
                QMetaObject::invokeMethod(
                    edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); }, Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                question = box->text();
                box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click()
                                             : box->reject();
            } else if (modal) {
                modal->close(); // the report
            }
        });
        answering.start(20);
        command();
        answering.stop();
        QVERIFY2(question.isEmpty(), qPrintable(question));
    }

    void ShowWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Loads as a drop does, and waits until the picture is in place (or its error box closed).
    void Load(const QStringList &fileNames)
    {
        window->LoadDroppedFiles(fileNames);
        QTRY_VERIFY_WITH_TIMEOUT(!window->LoadInProgress(), 20000);
    }
};
