#pragma once

#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"

#include <QStringList>

namespace tessellor {

// A host that shows nothing: it converts SourceImage (with SourceIndices), goes on past a full
// sheet (the answer No) and keeps the errors it is told. The command-line tool builds on it; so do
// tests and benchmarks.
class QuietHost : public ConversionHost
{
public:
    QStringList Errors;

    const QImage &MapPicture() override { return SourceImage; }
    const QImage &MapIndices() override { return SourceIndices; }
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

// A host that passes every call on to another: derive from it to watch or time some of them.
class ForwardingHost : public ConversionHost
{
public:
    explicit ForwardingHost(ConversionHost &next)
        : next(next)
    {}

    const QImage &MapPicture() override { return next.MapPicture(); }
    const QImage &MapIndices() override { return next.MapIndices(); }
    void SetStatusText(int panel, const char *format, std::span<const int32_t> values) override
    {
        next.SetStatusText(panel, format, values);
    }
    void SetProgressMaximum(int32_t maximum) override { next.SetProgressMaximum(maximum); }
    void SetProgressPosition(int32_t position) override { next.SetProgressPosition(position); }
    void RedrawPreviews() override { next.RedrawPreviews(); }
    int32_t PreviewBottom() override { return next.PreviewBottom(); }
    int32_t PreviewClientWidth() override { return next.PreviewClientWidth(); }
    void SetPenColour(QRgb colour) override { next.SetPenColour(colour); }
    void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override
    {
        next.DrawLine(x0, y0, x1, y1);
    }
    void ProcessEvents() override { next.ProcessEvents(); }
    bool AskYesNo(const QString &title, const QString &text) override
    {
        return next.AskYesNo(title, text);
    }
    void ShowError(const QString &text) override { next.ShowError(text); }
    TOverflowAnswer ChipBeyondSheet(int32_t cell) override { return next.ChipBeyondSheet(cell); }
    int64_t ChipLimit() override { return next.ChipLimit(); }
    TOverflowAnswer ChipBeyondLimit(int32_t cell, int32_t chip) override
    {
        return next.ChipBeyondLimit(cell, chip);
    }

private:
    ConversionHost &next;
};

} // namespace tessellor
