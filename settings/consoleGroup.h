#pragma once

#include <QGroupBox>
#include <QString>

#include <memory>

namespace Ui {
class TConsoleGroup;
}

namespace tessellor {

struct TAppSettings;

// The settings dialog's group of console tiles: the console (none, or a form of entries whose
// tiles and palettes are made), the tiles' bits a pixel, the sub-palettes at most and colour 0.
// With no console chosen the other three stand disabled, and their values are kept as they are.
class TConsoleGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TConsoleGroup(QWidget *parent = nullptr);
    ~TConsoleGroup() override;

    // Shows settings' values.
    void LoadSettings(const TAppSettings &settings);
    // Writes the controls' values into settings, whose other values (the chip size, the flips,
    // the blank chip) they are checked with. The control whose value cannot be taken, with why in
    // reason (settings is then left as it was), or nullptr.
    QWidget *SaveSettings(TAppSettings &settings, QString *reason) const;

    // The first and the last control in the focus order.
    QWidget *FirstControl() const;
    QWidget *LastControl() const;

private:
    void ShowFormChosen();

    std::unique_ptr<Ui::TConsoleGroup> ui;
};

} // namespace tessellor
