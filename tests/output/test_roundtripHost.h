#pragma once

#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"

#include <QImage>
#include <QString>
#include <QStringList>

// A host with no window: the run converts SourceImage and keeps any error it reports.
class SilentHost : public tessellor::ConversionHost
{
public:
    QStringList errors;

    const QImage &MapPicture() override { return tessellor::SourceImage; }
    void SetStatusText(int, const char *, std::span<const int32_t>) override {}
    void SetProgressMaximum(int32_t) override {}
    void SetProgressPosition(int32_t) override {}
    void RedrawPreviews() override {}
    int32_t PreviewBottom() override { return 0; }
    int32_t PreviewClientWidth() override { return 0; }
    void SetPenColour(QRgb) override {}
    void DrawLine(int32_t, int32_t, int32_t, int32_t) override {}
    void ProcessEvents() override {}
    // Goes on past a full sheet, as a user who answers No does.
    bool AskYesNo(const QString &, const QString &) override { return false; }
    void ShowError(const QString &text) override { errors.append(text); }
};

// Loads picture into SourceImage and converts it the way the start command does.
inline bool ConvertPicture(const QImage &picture)
{
    tessellor::SourceImage = picture.convertToFormat(QImage::Format_RGB32);
    SilentHost host;
    tessellor::ConversionRunning = true;
    const bool done = tessellor::RunConversion(host);
    tessellor::ConversionRunning = false;
    return done && host.errors.isEmpty();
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
