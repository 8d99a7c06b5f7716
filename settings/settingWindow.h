#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QKeyEvent;
class QRadioButton;

namespace Ui {
class TSettingForm;
}

namespace tessellor {

class TEngineLayoutGroup;
class TConsoleGroup;
class TBlockSizeGroup;

// The settings dialog: shows AppSettings each time it opens and writes all ten values back only
// through its OK button (Button1). There is no default or cancel button, so Escape and Enter do
// nothing; the window's close box closes it without committing. A value of the settings added
// beyond the ten that cannot be taken (turning chips that are not square, a blank colour that is
// not one) is said in a box, and OK then commits nothing and leaves the dialog open.
class TSettingForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSettingForm(QWidget *parent = nullptr);
    ~TSettingForm() override;

    // Loads the current settings into the controls.
    void FormShow();
    // The typing filter of the four number boxes: false when the key types a character other
    // than a digit, "." or backspace, which is then discarded. Keys that type nothing and
    // shortcuts (Ctrl+V pastes) pass; pasted text is not filtered.
    bool LabeledEdit1KeyPress(const QKeyEvent *event) const;
    // Reads the controls back into AppSettings and closes the dialog.
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Says why a setting added beyond the ten refuses its value, then puts the focus on it.
    void RefuseValue(QWidget *field, const QString &text);

    std::unique_ptr<Ui::TSettingForm> ui;
    TConsoleGroup *ConsoleGroup = nullptr; // below the design's groups
    // RadioButton1..4: MapOutputKind picks entry 0 or 1, MapArrayOrder entry 2 or 3.
    std::array<QRadioButton *, 4> RadioButtonTable{};
    TEngineLayoutGroup *EngineLayoutGroup = nullptr; // the groups added below the design's
    TBlockSizeGroup *blockSize = nullptr;            // the groups added below the design's
};

extern TSettingForm *SettingForm;

// Reads a number box's text as a signed 32-bit integer: characters up to U+0020 trimmed from both
// ends, then an optional sign and either decimal digits or hexadecimal digits behind "$", "x" or
// "0x" (either case). False for anything else, including an empty text and values out of range.
bool ParseSettingNumber(const QString &text, int32_t *value);

// The blank chip's colour as the dialog reads it back (BlankColourText shows it): six hexadecimal
// digits in either case, a "#" before them allowed. False for anything else.
bool ParseBlankColour(const QString &text, uint32_t *rgb);

} // namespace tessellor
