#include "app/mainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tessellor::TMainForm window;
    window.show();
    return app.exec();
}
