/*
 * Fills the console group's boxes from the console table, shows a settings record in them and
 * turns them back into one. The form box's item data is the entry form, and the bits box's is the
 * depth, with 0 for the form's usual one. ShowFormChosen enables the other controls only while a
 * console is chosen. SaveSettings works on a copy and writes it back only when
 * ConsoleSettingsRefusal finds nothing; otherwise it returns the control to correct.
 */
#include "settings/consoleGroup.h"

#include "settings/appSettings.h"
#include "settings/consoleForms.h"
#include "settings/settingWindow.h"

#include "ui_consoleGroup.h"

#include <QCoreApplication>

#include <iterator>

namespace tessellor {

namespace {

// The depths the bits box offers, after "usual for the form" (0).
constexpr int32_t TileDepths[] = {2, 4, 8};

} // namespace

TConsoleGroup::TConsoleGroup(QWidget *parent)
    : QGroupBox(parent)
    , ui(std::make_unique<Ui::TConsoleGroup>())
{
    ui->setupUi(this);
    // Index 0 carries the plain form, so choosing it turns console tiles off in SaveSettings, and
    // ShowFormChosen disables the rest.
    ui->ConsoleFormBox->addItem(QCoreApplication::translate("TConsoleGroup", "None"),
                                int(MapEntryPlain));
    for (const TConsoleHardware &hardware : ConsoleHardware)
        ui->ConsoleFormBox->addItem(QString::fromLatin1(hardware.Name), int(hardware.Form));
    ui->TileBitsBox->addItem(QCoreApplication::translate("TConsoleGroup", "Usual"), 0);
    for (const int32_t bits : TileDepths)
        ui->TileBitsBox->addItem(QString::number(bits), bits);
    // This text is shown while the spin box holds its minimum value.
    ui->SubPalettesBox->setSpecialValueText(
        QCoreApplication::translate("TConsoleGroup", "All the hardware has"));
    // Composed input would bypass the colour's plain digits.
    ui->ColourZeroEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(ui->ConsoleFormBox, &QComboBox::currentIndexChanged, this,
            &TConsoleGroup::ShowFormChosen);
    // Sets the enabled state for the first form, since the signal only comes on a change.
    ShowFormChosen();
}

TConsoleGroup::~TConsoleGroup() = default;

QWidget *TConsoleGroup::FirstControl() const
{
    return ui->ConsoleFormBox;
}

QWidget *TConsoleGroup::LastControl() const
{
    return ui->ColourZeroEdit;
}

void TConsoleGroup::ShowFormChosen()
{
    const bool chosen = ui->ConsoleFormBox->currentIndex() > 0;
    for (QWidget *control :
         {static_cast<QWidget *>(ui->TileBitsBox), static_cast<QWidget *>(ui->SubPalettesBox),
          static_cast<QWidget *>(ui->ColourZeroCheck), static_cast<QWidget *>(ui->ColourZeroEdit)})
        control->setEnabled(chosen);
}

void TConsoleGroup::LoadSettings(const TAppSettings &settings)
{
    // A form with no console, or console tiles turned off, shows as None, and findData's -1 for a
    // form missing from the box also becomes index 0.
    const int form = settings.ConsoleTiles && ConsoleHardwareFor(settings.MapEntryForm)
                         ? ui->ConsoleFormBox->findData(int(settings.MapEntryForm))
                         : 0;
    ui->ConsoleFormBox->setCurrentIndex(std::max(form, 0));
    // A depth the box does not offer, such as 3, shows as Usual and is then saved as 0.
    const int bits = ui->TileBitsBox->findData(int(settings.TileBits));
    ui->TileBitsBox->setCurrentIndex(std::max(bits, 0));
    ui->SubPalettesBox->setValue(settings.SubPalettes);
    ui->ColourZeroCheck->setChecked(settings.ColourZeroGiven);
    ui->ColourZeroEdit->setText(BlankColourText(settings.ColourZero));
    // Called here as well, because setting an index that is already current sends no signal.
    ShowFormChosen();
}

QWidget *TConsoleGroup::SaveSettings(TAppSettings &settings, QString *reason) const
{
    TAppSettings next = settings;
    const auto form = TMapEntryForm(ui->ConsoleFormBox->currentData().toInt());
    next.ConsoleTiles = form != MapEntryPlain;
    // The console's entries are the map array's; without a console the entries are plain.
    next.MapEntryForm = form;
    next.TileBits = ui->TileBitsBox->currentData().toInt();
    next.SubPalettes = ui->SubPalettesBox->value();
    // Fills reason only when one is given, and returns the control so that each refusal is a
    // single return.
    const auto refuse = [reason](QWidget *control, const QString &label, const QString &why) {
        if (reason)
            *reason = QCoreApplication::translate("TConsoleGroup", "\"%1\": %2").arg(label, why);
        return control;
    };
    uint32_t colour = 0;
    const QString colourText = ui->ColourZeroEdit->text();
    // A readable colour is taken even with the check off or no console chosen, so its text is
    // kept; unreadable text is refused only when it would be used.
    if (ParseBlankColour(colourText, &colour)) {
        next.ColourZeroGiven = ui->ColourZeroCheck->isChecked();
        next.ColourZero = colour;
    } else if (ui->ColourZeroCheck->isChecked() && next.ConsoleTiles) {
        return refuse(ui->ColourZeroEdit, ui->ColourZeroCheck->text(),
                      QCoreApplication::translate(
                          "TConsoleGroup", "\"%1\" is not a colour. Type six hexadecimal digits, "
                                           "two each for red, green and blue, such as 20A040.")
                          .arg(colourText));
    } else {
        next.ColourZeroGiven = false;
    }
    // The whole copy is checked, so a refusal can rest on other groups' values, such as the chip
    // size and the flips.
    const TConsoleRefusal refusal = ConsoleSettingsRefusal(next);
    switch (refusal.Field) {
    case TConsoleField::None:
        // The caller's settings change only here.
        settings = next;
        return nullptr;
    case TConsoleField::Bits:
        return refuse(ui->TileBitsBox, ui->TileBitsLabel->text(),
                      refusal.Reason + QLatin1Char('.'));
    case TConsoleField::Palettes:
        return refuse(ui->SubPalettesBox, ui->SubPalettesLabel->text(),
                      refusal.Reason + QLatin1Char('.'));
    case TConsoleField::ColourZero:
        return refuse(ui->ColourZeroEdit, ui->ColourZeroCheck->text(),
                      refusal.Reason + QLatin1Char('.'));
    // Form, chip size and flip refusals all point at the console box, as this group has no control
    // for the chip size or the flips.
    default:
        return refuse(ui->ConsoleFormBox, ui->ConsoleFormLabel->text(),
                      refusal.Reason + QLatin1Char('.'));
    }
}

} // namespace tessellor
