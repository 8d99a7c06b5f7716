#include "conversion/mapPicture.h"

#include "output/fileNames.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace tessellor {

void AllowLargePictures()
{
    QImageReader::setAllocationLimit(0);
}

namespace {

// Source-over onto white, in place: each channel becomes c * a / 255 + (255 - a), rounded.
void FlattenOverWhite(QImage &image)
{
    image.convertTo(QImage::Format_ARGB32);
    if (image.isNull())
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto *p = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = p[x];
            const uint a = qAlpha(px);
            if (a == 255) {
                continue;
            }
            const auto over = [a](uint ch) { return (ch * a + 255 * (255 - a) + 127) / 255; };
            p[x] = qRgb(int(over(qRed(px))), int(over(qGreen(px))), int(over(qBlue(px))));
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

} // namespace

LoadResult LoadMapPicture(QImage &target, const QString &fileName, QString *error)
{
    const QString extension = FileExtension(fileName);
    QByteArray format;
    if (extension == QLatin1String(".bmp"))
        format = "bmp";
    else if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        format = "jpeg";
    else if (extension == QLatin1String(".png"))
        format = "png";
    else
        return LoadResult::NotAPicture;

    QImageReader reader(fileName, format);
    reader.setAutoTransform(false);
    QImage picture;
    if (!reader.read(&picture)) {
        if (error) {
            QString reason = reader.errorString();
            if (reader.error() == QImageReader::FileNotFoundError)
                reason = QStringLiteral("The file does not exist or cannot be opened.");
            else if (reader.error() == QImageReader::UnsupportedFormatError
                     || reader.error() == QImageReader::InvalidDataError)
                reason = QStringLiteral("It is not a readable %1 picture (%2).")
                             .arg(QString::fromLatin1(format.toUpper()), reader.errorString());
            *error = QStringLiteral("Cannot read the map picture \"%1\": %2")
                         .arg(QFileInfo(fileName).absoluteFilePath(), reason);
        }
        return LoadResult::Failed;
    }
    if (format != "bmp" && picture.hasAlphaChannel())
        FlattenOverWhite(picture);
    else
        picture.convertTo(QImage::Format_RGB32);
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("Cannot read the map picture \"%1\": not enough memory.")
                         .arg(QFileInfo(fileName).absoluteFilePath());
        return LoadResult::Failed;
    }
    target = std::move(picture);
    return LoadResult::Loaded;
}

} // namespace tessellor
