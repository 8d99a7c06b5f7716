/*
 * Shows the written sheet's margin, spacing and extrusion in three spin boxes and takes them back
 * into a copy of the settings. The copy is kept only when SheetLayoutError accepts it with the
 * chip size and slots already in settings. On a refusal, Save names one box to correct.
 */
#include "settings/engineLayoutGroup.h"

#include "settings/appSettings.h"

#include "ui_engineLayoutGroup.h"

#include <QCoreApplication>
#include <QSpinBox>

namespace tessellor {

TEngineLayoutGroup::TEngineLayoutGroup(QWidget *parent)
    : QGroupBox(parent)
    , ui(std::make_unique<Ui::TEngineLayoutGroup>())
{
    ui->setupUi(this);
    // No value alone can make a sheet wider than this; together with the chips they may, which
    // Save says.
    for (QSpinBox *box : {ui->MarginBox, ui->SpacingBox, ui->ExtrusionBox})
        box->setRange(0, MaxSheetSide);
}

TEngineLayoutGroup::~TEngineLayoutGroup() = default;

void TEngineLayoutGroup::Load(const TAppSettings &settings)
{
    ui->MarginBox->setValue(settings.SheetMargin);
    ui->SpacingBox->setValue(settings.SheetSpacing);
    ui->ExtrusionBox->setValue(settings.SheetExtrusion);
}

bool TEngineLayoutGroup::Save(TAppSettings &settings, QString *refusal, QWidget **field) const
{
    TAppSettings next = settings;
    next.SheetMargin = ui->MarginBox->value();
    next.SheetSpacing = ui->SpacingBox->value();
    next.SheetExtrusion = ui->ExtrusionBox->value();
    // The layout is checked only when the chip geometry has no error of its own; otherwise error
    // stays empty and the three values are taken.
    const QString error =
        GeometryError(next.ChipWidth, next.ChipHeight, next.ChipsAcross, next.ChipsDown).isEmpty()
            ? SheetLayoutError(next)
            : QString();
    if (error.isEmpty()) {
        settings = next;
        return true;
    }
    // The last of the values that widen the sheet is the one to correct first.
    QSpinBox *culprit = ui->ExtrusionBox;
    // With extrusion at 0, spacing is blamed when it is above 0; margin 4, spacing 0 and extrusion
    // 0 point at MarginBox.
    if (next.SheetExtrusion == 0)
        culprit = next.SheetSpacing > 0 ? ui->SpacingBox : ui->MarginBox;
    // Either out pointer may be null.
    if (field)
        *field = culprit;
    if (refusal)
        *refusal = QCoreApplication::translate(
                       "TEngineLayoutGroup",
                       "\"%1\": a margin of %2, spacing of %3 and extrusion of %4 pixels cannot "
                       "be written with this chip size and these slots: %5. Choose smaller values.")
                       .arg(title())
                       .arg(next.SheetMargin)
                       .arg(next.SheetSpacing)
                       .arg(next.SheetExtrusion)
                       .arg(error);
    return false;
}

void TEngineLayoutGroup::FollowInTabOrder(QWidget *previous)
{
    for (QWidget *box :
         {static_cast<QWidget *>(ui->MarginBox), static_cast<QWidget *>(ui->SpacingBox),
          static_cast<QWidget *>(ui->ExtrusionBox)}) {
        // Each box follows the one before it, so previous, margin, spacing and extrusion run in
        // that order.
        setTabOrder(previous, box);
        previous = box;
    }
}

} // namespace tessellor
