#pragma once

#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"

#include <QStringList>

namespace tessellor {

// A host that shows nothing: it converts SourceImage, goes on past a full sheet (the answer No)
// and keeps the errors it is told. The command-line tool builds on it; so do tests and benchmarks.
class QuietHost : public ConversionHost
{
public:
    QStringList Errors;

    const QImage &MapPicture() override { return SourceImage; }
    void SetStatusText(int, const char *, std::span<const int32_t>) override {}
    void SetProgressMaximum(int32_t) override {}
    void SetProgressPosition(int32_t) override {}
    void RedrawPreviews() override {}
    int32_t PreviewBottom() override { return 0; }
    int32_t PreviewClientWidth() override { return 0; }
    void SetPenColour(QRgb) override {}
    void DrawLine(int32_t, int32_t, int32_t, int32_t) override {}
    void ProcessEvents() override {}
    bool AskYesNo(const QString &, const QString &) override { return false; }
    void ShowError(const QString &text) override { Errors.append(text); }
};

} // namespace tessellor
