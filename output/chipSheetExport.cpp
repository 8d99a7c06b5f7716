#include "output/chipSheetExport.h"

#include "conversion/chipSheet.h"
#include "conversion/sheetLayout.h"
#include "output/dialogFilters.h"
#include "output/fail.h"
#include "output/outputBatch.h"
#include "output/outputForms.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>

namespace tessellor {

namespace {

const char *WriterFormat(TImageFormat format)
{
    switch (format) {
    case ImageFormatBmp:
        return "bmp";
    case ImageFormatPng:
        return "png";
    default:
        return "jpeg";
    }
}

TImageFormat ImageFormatOf(const QString &extension)
{
    if (extension == QLatin1String(".bmp"))
        return ImageFormatBmp;
    if (extension == QLatin1String(".png"))
        return ImageFormatPng;
    return ImageFormatJpg;
}

// Cut to the used rows, but never taller than the sheet: chips past a full sheet are on no
// picture, and a written sheet must be one a later command can start from.
int64_t WrittenHeight(const TSheetToWrite &sheet, const TAppSettings &settings)
{
    const int64_t whole = sheet.Picture.height();
    return settings.MinimumSizeOutput
               ? std::min(int64_t(CellsCovering(sheet.ChipCount, settings.ChipsAcross)) *
                              settings.ChipHeight,
                          whole)
               : whole;
}

QString NothingToWrite()
{
    return QCoreApplication::translate("ChipSheetExport",
                                       "there are no chips to write; convert the map first.");
}

QString CannotWriteSheet(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("ChipSheetExport",
                                       "Cannot write the chip sheet picture \"%1\": %2")
        .arg(QFileInfo(path).absoluteFilePath(), reason);
}

// The slot rows written: those of the written height (whole rows only, as the sheet has).
int32_t WrittenRows(const TSheetToWrite &sheet, const TAppSettings &settings)
{
    return CellsCovering(WrittenHeight(sheet, settings), settings.ChipHeight);
}

// Why sheet cannot be laid out under settings for engines, or an empty text. The layout places
// chips by the settings, so a sheet of other chips (settings changed since the conversion) would
// be cut in the wrong places; the plain sheet is written as it stands.
QString LayoutRefusal(const TSheetToWrite &sheet, const TAppSettings &settings)
{
    if (const QString layout = SheetLayoutError(settings); !layout.isEmpty())
        return layout;
    if (!GeometryError(settings).isEmpty() ||
        int64_t(sheet.Picture.width()) != int64_t(settings.ChipWidth) * settings.ChipsAcross ||
        int64_t(sheet.Picture.height()) != int64_t(settings.ChipHeight) * settings.ChipsDown)
        return QCoreApplication::translate(
            "ChipSheetExport", "the chip size or the sheet size was changed after the last "
                               "conversion; convert the map again to lay out its sheet.");
    return {};
}

} // namespace

QSize ExportedSheetSize(const TSheetToWrite &sheet, const TAppSettings &settings)
{
    const TSheetLayout layout = SheetLayout(settings);
    if (!layout.Plain())
        return QSize(
            int(std::min<int64_t>(layout.Width(), INT32_MAX)),
            int(std::min<int64_t>(layout.Height(WrittenRows(sheet, settings)), INT32_MAX)));
    return QSize(sheet.Picture.width(),
                 int(std::min<int64_t>(WrittenHeight(sheet, settings), INT32_MAX)));
}

bool WriteChipSheet(QIODevice &device, TImageFormat format, const TSheetToWrite &sheet,
                    const TAppSettings &settings, QString *reason)
{
    const auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    const QImage &whole = sheet.Picture;
    const int64_t width = whole.width();
    const int64_t height = WrittenHeight(sheet, settings);
    if (width <= 0 || height <= 0)
        return fail(NothingToWrite());

    // The sheet itself when nothing is cut; otherwise a picture of the written size with the
    // sheet's top drawn over it; laid out for engines, the sheet's written rows so placed.
    const TSheetLayout layout = SheetLayout(settings);
    const QSize size = ExportedSheetSize(sheet, settings);
    const QString noMemory =
        QCoreApplication::translate("ChipSheetExport",
                                    "there is not enough memory for a picture of %1 x %2 pixels.")
            .arg(layout.Plain() ? width : size.width())
            .arg(layout.Plain() ? height : size.height());
    QImage picture;
    if (!layout.Plain()) {
        if (const QString refusal = LayoutRefusal(sheet, settings); !refusal.isEmpty())
            return fail(refusal);
        picture = LayOutSheet(whole, layout, WrittenRows(sheet, settings));
        if (picture.isNull())
            return fail(noMemory);
    } else if (height == whole.height()) {
        picture = whole;
    } else {
        if (height <= INT32_MAX)
            picture = QImage(int(width), int(height), QImage::Format_RGB32);
        if (picture.isNull())
            return fail(noMemory);
        picture.fill(Qt::white);
        CopyRect(whole, 0, 0, picture, 0, 0, int(width), int(height));
    }
    // A sheet made here has it already; another one's pixels are copied to be marked.
    if (!HasWrittenResolution(picture))
        MarkWrittenResolution(picture);
    if (picture.isNull())
        return fail(noMemory);

    // Encoded in memory first: an encoder writing straight to the file loses the system's reason
    // when the disk fills up.
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, WriterFormat(format));
        if (writer.format() == "jpeg")
            writer.setQuality(95); // chips are flat pixel art; the default 75 smears their edges
        // The encoders copy the picture into the layout they write; a copy that finds no memory
        // leaves them an empty picture, which they report as such.
        if (!writer.write(picture))
            return fail(writer.error() == QImageWriter::InvalidImageError ? noMemory
                                                                          : writer.errorString());
    }
    if (!WriteAll(device, encoded.constData(), encoded.size()))
        return fail(WriteFailureReason(device));
    return true;
}

bool StageChipSheet(TOutputBatch &batch, const QString &path, const TSheetToWrite &sheet,
                    const TAppSettings &settings, QString *error)
{
    const QString extension = FileExtension(path);
    if (!IsPictureExtension(extension))
        return false;
    const int64_t width = sheet.Picture.width();
    const int64_t height = WrittenHeight(sheet, settings);
    // Refused before the file is opened, so that the reason is the map's, not the folder's.
    QString reason = width <= 0 || height <= 0 ? NothingToWrite() : QString();
    if (reason.isEmpty() && !SheetLayout(settings).Plain())
        reason = LayoutRefusal(sheet, settings);
    const QSize written = ExportedSheetSize(sheet, settings);
    QFile *file = reason.isEmpty() ? batch.Open(path, &reason) : nullptr;
    if (!file || !WriteChipSheet(*file, ImageFormatOf(extension), sheet, settings, &reason)) {
        return Fail(error, CannotWriteSheet(path, reason));
    }

    batch.Report
        << QStringLiteral("マップチップ出力結果") << QStringLiteral("ファイル名：\"%1\"").arg(path)
        << QStringLiteral("出力サイズ：%1×%2").arg(written.width()).arg(written.height())
        << QStringLiteral("チップサイズ：%1×%2").arg(settings.ChipWidth).arg(settings.ChipHeight)
        << QStringLiteral("\n");
    return true;
}

namespace {

// The picture writers choose the format by the extension: any other name would write nothing.
QString ChipSheetNameRefusal(const QString &path)
{
    if (IsPictureExtension(FileExtension(path)))
        return {};
    return QCoreApplication::translate(
               "SaveCommands",
               "The map chips were not saved: \"%1\" does not end in .bmp, .jpg, .jpeg or "
               ".png, the extensions that choose the picture format.")
        .arg(QFileInfo(path).fileName());
}

QString ChipSheetOptionRefusal(const QString &value, bool)
{
    if (IsPictureExtension(FileExtension(value)))
        return {};
    return QCoreApplication::translate("Cli",
                                       "--sheet wants a picture name ending in %1, not \"%2\".")
        .arg(PictureExtensions.join(QStringLiteral(", ")), value);
}

TOutputTargets ChipSheetTargets(const QString &path, const TAppSettings &, TFlipMode)
{
    return {{path, QT_TRANSLATE_NOOP("OutputForms", "chip sheet")}};
}

bool StageChipSheetOf(TOutputBatch &batch, const QString &path, const TOutputSource &source,
                      QString *error)
{
    return StageChipSheet(batch, path, source.Sheet, source.Settings, error);
}

} // namespace

const TOutputForm ChipSheetForm = {
    .Name = "sheet",
    .ActionName = "N3",
    .DialogTitle = "マップチップ保存",
    .FilterText = PictureFilterText,
    .DefaultSuffix = DefaultPictureSuffix,
    .NeedsChips = true,
    .NeedsMap = false,
    .NameRefusal = ChipSheetNameRefusal,
    .Targets = ChipSheetTargets,
    .Stage = StageChipSheetOf,
    .Option = "sheet",
    .ShortOption = 0,
    .ValueName = "PICTURE",
    .Description = QT_TRANSLATE_NOOP("Cli", "Write the chip sheet picture (with several pictures: "
                                            "the one sheet they share)."),
    .OptionRefusal = ChipSheetOptionRefusal,
    .Several = TSeveralMaps::Shared,
};

} // namespace tessellor
