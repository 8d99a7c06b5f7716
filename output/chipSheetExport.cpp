#include "output/chipSheetExport.h"

#include "conversion/chipSheet.h"
#include "output/fileNames.h"
#include "output/outputReport.h"
#include "settings/appSettings.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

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
    return QStringLiteral("Cannot write the chip sheet picture \"%1\": %2")
        .arg(QFileInfo(path).absoluteFilePath(), reason);
}

} // namespace

bool ExportChipSheet(const QString &path, QString *error)
{
    if (error)
        error->clear();
    const QString extension = FileExtension(path);
    if (!IsPictureExtension(extension))
        return false;

    const int64_t width = ChipSheet.width();
    const int64_t height = AppSettings.MinimumSizeOutput
                               ? int64_t(UsedRowsFor(ChipCount)) * AppSettings.ChipHeight
                               : int64_t(ChipSheet.height());
    if (width <= 0 || height <= 0) {
        if (error)
            *error = CannotWrite(path, QStringLiteral("there are no chips to write; convert the "
                                                      "map first."));
        return false;
    }

    // The sheet itself when nothing is cut or added; otherwise a white picture of the written
    // size with the sheet drawn over its top.
    QImage picture;
    if (height == ChipSheet.height()) {
        picture = ChipSheet;
    } else {
        if (height <= INT32_MAX)
            picture = QImage(int(width), int(height), QImage::Format_RGB32);
        if (picture.isNull()) {
            if (error)
                *error = CannotWrite(path, QStringLiteral("there is not enough memory for a "
                                                          "picture of %1 x %2 pixels.")
                                               .arg(width)
                                               .arg(height));
            return false;
        }
        picture.fill(Qt::white);
        CopyRect(ChipSheet, 0, 0, picture, 0, 0, int(width), int(height));
    }

    // A fixed resolution of 96 dpi: by default QImage takes the screen's, which would make the
    // window's files differ from machine to machine and from the command-line tool's.
    picture.setDotsPerMeterX(WrittenDotsPerMeter);
    picture.setDotsPerMeterY(WrittenDotsPerMeter);

    // Written beside the target and renamed over it only when complete, so a failure keeps the
    // old file and never leaves half a picture.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = CannotWrite(path, file.errorString());
        return false;
    }
    QImageWriter writer(&file, WriterFormat(extension));
    if (writer.format() == "jpeg")
        writer.setQuality(95); // chips are flat pixel art; the default 75 smears their edges
    if (!writer.write(picture)) {
        // A failed write of the file says more than the encoder's generic complaint.
        const QString reason =
            file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        if (error)
            *error = CannotWrite(path, reason);
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = CannotWrite(path, file.errorString());
        return false;
    }

    OutputReport << QStringLiteral("マップチップ出力結果")
                 << QStringLiteral("ファイル名：\"%1\"").arg(path)
                 << QStringLiteral("出力サイズ：%1×%2").arg(width).arg(height)
                 << QStringLiteral("チップサイズ：%1×%2")
                        .arg(AppSettings.ChipWidth)
                        .arg(AppSettings.ChipHeight)
                 << QStringLiteral("\n");
    return true;
}

} // namespace tessellor
