#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

// Closes the next message box with OK, from inside its own event loop, and keeps its text.
// Stops looking when it goes out of scope.
class BoxReader
{
public:
    BoxReader()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer.stop();
            shown = true;
            text = box->text();
            box->accept();
        });
        timer.start(5);
    }

    bool shown = false;
    QString text;

private:
    QTimer timer;
};
