#pragma once

#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A host that records what the run shows, answers the overflow question as told and lets a test
// act inside the event pump (stop the run, replace the picture).
class RecordingHost : public tessellor::ConversionHost
{
public:
    QImage picture;
    bool answerYes = true;
    std::function<void(int cellsDone)> onEvents;
    int32_t previewBottom = 0;
    int32_t previewWidth = 300;
    // The chip limit given to the run, and the answer when a chip reaches it.
    int64_t chipLimit = -1;
    tessellor::TOverflowAnswer limitAnswer = tessellor::TOverflowAnswer::StopAtThisCell;

    int cellsDone = 0;
    QStringList panel0;
    QStringList panel2;
    std::vector<int32_t> maximums;
    std::vector<int32_t> positions;
    std::vector<int32_t> lineYs;
    std::vector<int> questionsAfterCell;
    std::vector<std::pair<int32_t, int32_t>> limitReached; // cell, chip
    QStringList errors;
    int redraws = 0;

    const QImage &MapPicture() override { return picture; }
    void SetStatusText(int panel, const char *format, std::span<const int32_t> values) override
    {
        QString text = QString::fromUtf8(format);
        for (int32_t v : values)
            text.replace(text.indexOf(QLatin1String("%d")), 2, QString::number(v));
        (panel == 0 ? panel0 : panel2).append(text);
    }
    void SetProgressMaximum(int32_t maximum) override { maximums.push_back(maximum); }
    void SetProgressPosition(int32_t position) override { positions.push_back(position); }
    void RedrawPreviews() override { ++redraws; }
    int32_t PreviewBottom() override { return previewBottom; }
    int32_t PreviewClientWidth() override { return previewWidth; }
    void SetPenColour(QRgb) override {}
    void DrawLine(int32_t, int32_t y0, int32_t, int32_t) override { lineYs.push_back(y0); }
    void ProcessEvents() override
    {
        ++cellsDone;
        if (onEvents)
            onEvents(cellsDone);
    }
    bool AskYesNo(const QString &, const QString &) override
    {
        questionsAfterCell.push_back(cellsDone);
        return answerYes;
    }
    void ShowError(const QString &text) override { errors.append(text); }
    int64_t ChipLimit() override { return chipLimit; }
    tessellor::TOverflowAnswer ChipBeyondLimit(int32_t cell, int32_t chip) override
    {
        limitReached.push_back({cell, chip});
        return limitAnswer;
    }
};

// Runs the conversion the way the start command does.
inline bool Convert(RecordingHost &host)
{
    return tessellor::RunFlaggedConversion(host);
}

inline QImage SolidPicture(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
