/*
 * Tells the user, after a run, about results that may surprise: a warning when the blank chip is
 * used and its colour also occurs in other chips, then a hint that a JPEG map splits look-alike
 * chips. The hint is given at most once per TRunNotes object.
 */
#include "app/runNotes.h"

#include "app/errorBox.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/mapPicture.h"
#include "conversion/nearMiss.h"
#include "settings/appSettings.h"

#include <QCoreApplication>

#include <algorithm>

namespace tessellor {

namespace {

constexpr int32_t JpegHintSample = 256; // chips looked at for look-alikes

void WarnOfBlankColour(QWidget *parent)
{
    ShowWarning(parent, QCoreApplication::translate(
                            "TMainForm", "The blank colour %1 also occurs inside other chips (%2 "
                                         "of them). Only cells wholly of that colour are blank.")
                            .arg(QLatin1Char('#') + BlankColourText(AppSettings.BlankColour))
                            .arg(BlankColourChips));
}

void HintAtJpeg(QWidget *parent)
{
    int64_t cells = 0;
    for (const MapRow &row : MapArray)
        cells += int64_t(row.size());
    // QString::arg fills the lowest-numbered placeholder first, so ChipCount goes to %1 and the
    // cell count to %2, though %2 comes first in the text.
    TProgramBox box(
        QMessageBox::Information,
        QCoreApplication::translate(
            "TMainForm",
            "This map is a JPEG picture: its %2 cells took %1 chips, and many of them only look "
            "alike. JPEG changes colours slightly as it compresses, so cells that look the same "
            "differ in a few pixels and each needs its own chip. A PNG or BMP of the map gives "
            "the chips that really repeat.")
            .arg(ChipCount)
            .arg(cells),
        QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("JpegHint"));
    box.exec();
}

} // namespace

void TRunNotes::Show(QWidget *parent)
{
    if (MapBlankChip && BlankColourChips > 0)
        WarnOfBlankColour(parent);
    if (JpegHintDue()) {
        // Set before the box opens, so the hint counts as given however the box is closed.
        jpegHintShown = true;
        HintAtJpeg(parent);
    }
}

bool TRunNotes::JpegHintDue() const
{
    // A single chip has nothing to look like, hence the lower bound of 2.
    if (jpegHintShown || PictureFormatFor(SourceFileName) != "jpeg" || ChipCount < 2)
        return false;
    // Chips that only look alike: what JPEG's changed colours make of chips that repeat. A few
    // of them may be chance.
    const int32_t sample = std::min(ChipCount, JpegHintSample);
    // The bar is a tenth of the sample, at least 2: with 1000 chips the sample is 256 and 25
    // look-alikes are needed; with 10 chips, 2.
    return CountLookAlikeChips(sample) >= std::max(2, sample / 10);
}

} // namespace tessellor
