#pragma once

#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/quietHost.h"

#include <QImage>
#include <QString>
#include <QStringList>

// One colour throughout.
inline QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Loads picture into SourceImage and converts it the way the start command does.
inline bool ConvertPicture(const QImage &picture)
{
    tessellor::SourceImage = picture.convertToFormat(QImage::Format_RGB32);
    tessellor::SourceIndices = QImage();
    tessellor::QuietHost host; // goes on past a full sheet, as a user who answers No does
    return tessellor::RunFlaggedConversion(host) && host.Errors.isEmpty();
}

// A picture of width x height whose cells of chipWidth x chipHeight take `distinct` (at most 640)
// different chips in turn, each with pixels that differ inside the chip, so that a chip placed at
// the wrong slot or shifted by a pixel shows.
inline QImage PatternPicture(int width, int height, int chipWidth, int chipHeight, int distinct)
{
    const int columns = (width + chipWidth - 1) / chipWidth;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int chip = ((y / chipHeight) * columns + x / chipWidth) % distinct;
            const int dx = x % chipWidth, dy = y % chipHeight;
            // Pixel (0, 0) alone tells the chips apart by its green and blue.
            picture.setPixel(x, y,
                             qRgb((chip * 7 + dx * 29) & 0xFF, ((chip >> 5) * 13 + dy * 3) & 0xFF,
                                  ((chip & 31) * 8 + (dx * dy) % 8) & 0xFF));
        }
    }
    return picture;
}
