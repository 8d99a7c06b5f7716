#include "output/chipSheetExport.h"

#include "conversion/chipSheet.h"
#include "output/outputBatch.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>

namespace tessellor {

namespace {

constexpr int WrittenDotsPerMeter = 3780;

QByteArray WriterFormat(const QString &extension)
{
    if (extension == QLatin1String(".bmp"))
        return "bmp";
    if (extension == QLatin1String(".png"))
        return "png";
    return "jpeg";
}

QString CannotWrite(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("ChipSheetExport",
                                       "Cannot write the chip sheet picture \"%1\": %2")
        .arg(QFileInfo(path).absoluteFilePath(), reason);
}

} // namespace

QSize ExportedSheetSize()
{
    const int64_t height = AppSettings.MinimumSizeOutput
                               ? int64_t(UsedRowsFor(ChipCount)) * AppSettings.ChipHeight
                               : int64_t(ChipSheet.height());
    return QSize(ChipSheet.width(), int(std::min<int64_t>(height, INT32_MAX)));
}

bool StageChipSheet(TOutputBatch &batch, const QString &path, QString *error)
{
    const QString extension = FileExtension(path);
    if (!IsPictureExtension(extension))
        return false;

    const int64_t width = ChipSheet.width();
    const int64_t height = AppSettings.MinimumSizeOutput
                               ? int64_t(UsedRowsFor(ChipCount)) * AppSettings.ChipHeight
                               : int64_t(ChipSheet.height());
    if (width <= 0 || height <= 0) {
        if (error)
            *error = CannotWrite(path, QCoreApplication::translate(
                                           "ChipSheetExport",
                                           "there are no chips to write; convert the map first."));
        return false;
    }

    // The sheet itself when nothing is cut or added; otherwise a white picture of the written
    // size with the sheet drawn over its top.
    const QString noMemory =
        QCoreApplication::translate("ChipSheetExport",
                                    "there is not enough memory for a picture of %1 x %2 pixels.")
            .arg(width)
            .arg(height);
    QImage picture;
    if (height == ChipSheet.height()) {
        // Marked before it is shared: marking a shared picture copies all its pixels.
        ChipSheet.setDotsPerMeterX(WrittenDotsPerMeter);
        ChipSheet.setDotsPerMeterY(WrittenDotsPerMeter);
        picture = ChipSheet;
    } else {
        if (height <= INT32_MAX)
            picture = QImage(int(width), int(height), QImage::Format_RGB32);
        if (picture.isNull()) {
            if (error)
                *error = CannotWrite(path, noMemory);
            return false;
        }
        picture.fill(Qt::white);
        CopyRect(ChipSheet, 0, 0, picture, 0, 0, int(width), int(height));
    }

    // A fixed resolution of 96 dpi: by default QImage takes the screen's, which would make the
    // window's files differ from machine to machine and from the command-line tool's.
    picture.setDotsPerMeterX(WrittenDotsPerMeter);
    picture.setDotsPerMeterY(WrittenDotsPerMeter);
    if (picture.isNull()) {
        if (error)
            *error = CannotWrite(path, noMemory);
        return false;
    }

    // Encoded in memory first: an encoder writing straight to the file loses the system's reason
    // when the disk fills up.
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, WriterFormat(extension));
        if (writer.format() == "jpeg")
            writer.setQuality(95); // chips are flat pixel art; the default 75 smears their edges
        // The encoders copy the picture into the layout they write; a copy that finds no memory
        // leaves them an empty picture, which they report as such.
        if (!writer.write(picture)) {
            if (error)
                *error = CannotWrite(path, writer.error() == QImageWriter::InvalidImageError
                                               ? noMemory
                                               : writer.errorString());
            return false;
        }
    }
    QString reason;
    if (!batch.Add(path, encoded, &reason)) {
        if (error)
            *error = CannotWrite(path, reason);
        return false;
    }

    batch.Report << QStringLiteral("マップチップ出力結果")
                 << QStringLiteral("ファイル名：\"%1\"").arg(path)
                 << QStringLiteral("出力サイズ：%1×%2").arg(width).arg(height)
                 << QStringLiteral("チップサイズ：%1×%2")
                        .arg(AppSettings.ChipWidth)
                        .arg(AppSettings.ChipHeight)
                 << QStringLiteral("\n");
    return true;
}

bool ExportChipSheet(const QString &path, QString *error)
{
    if (error)
        error->clear();
    if (!IsPictureExtension(FileExtension(path)))
        return false;
    return SaveTogether(
        {path}, [&](TOutputBatch &batch, QString *e) { return StageChipSheet(batch, path, e); },
        error);
}

} // namespace tessellor
