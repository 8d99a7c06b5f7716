#include "conversion/mapPicture.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv); // placeholder until the CLI lands
    tessellor::AllowLargePictures();
    return 0;
}
