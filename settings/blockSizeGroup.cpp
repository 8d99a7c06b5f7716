/*
 * A settings-dialog group that edits the metatile block size. Load shows a record's size, and Save
 * checks the two spin boxes and writes BlockWidth and BlockHeight back. FirstControl and
 * LastControl expose the ends of the group for the dialog's tab order. An unchecked box always
 * writes 0 x 0.
 */
#include "settings/blockSizeGroup.h"

#include "settings/appSettings.h"

#include "ui_blockSizeGroup.h"

#include <QCoreApplication>

namespace tessellor {

TBlockSizeGroup::TBlockSizeGroup(QWidget *parent)
    : QGroupBox(parent)
    , ui(std::make_unique<Ui::TBlockSizeGroup>())
{
    ui->setupUi(this);
    // Each box's maximum comes from MaxBlockSide, so the boxes follow the same limit that
    // BlockSizeError applies.
    for (QSpinBox *box : {ui->BlockWidthBox, ui->BlockHeightBox})
        box->setMaximum(MaxBlockSide);
}

TBlockSizeGroup::~TBlockSizeGroup() = default;

void TBlockSizeGroup::Load(const TAppSettings &settings)
{
    ui->BlockCheckBox->setChecked(BlocksOn(settings));
    // When off, the boxes keep whatever they held before, so switching back on shows the last
    // size.
    if (BlocksOn(settings)) {
        ui->BlockWidthBox->setValue(settings.BlockWidth);
        ui->BlockHeightBox->setValue(settings.BlockHeight);
    }
}

bool TBlockSizeGroup::Save(TAppSettings &settings, QWidget **refused, QString *reason) const
{
    if (!ui->BlockCheckBox->isChecked()) {
        settings.BlockWidth = 0;
        settings.BlockHeight = 0;
        return true;
    }
    const int width = ui->BlockWidthBox->value();
    const int height = ui->BlockHeightBox->value();
    // The same rule the rest of the program uses is applied again here, so a value the boxes allow
    // but the rule refuses still fails, and settings stays untouched.
    if (const QString error = BlockSizeError(width, height); !error.isEmpty()) {
        if (refused)
            *refused = width < 1 || width > MaxBlockSide ? ui->BlockWidthBox : ui->BlockHeightBox;
        if (reason)
            *reason = QCoreApplication::translate("TBlockSizeGroup", "\"%1\": %2.")
                          .arg(ui->BlockCheckBox->text(), error);
        return false;
    }
    settings.BlockWidth = width;
    settings.BlockHeight = height;
    return true;
}

QWidget *TBlockSizeGroup::FirstControl() const
{
    return ui->BlockCheckBox;
}

QWidget *TBlockSizeGroup::LastControl() const
{
    return ui->BlockHeightBox;
}

} // namespace tessellor
