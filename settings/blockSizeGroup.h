#pragma once

#include <QGroupBox>
#include <QString>

#include <memory>

namespace Ui {
class TBlockSizeGroup;
}

namespace tessellor {

struct TAppSettings;

// The settings dialog's group for metatiles: whether the map is written as blocks of chips, and
// their width and height in chips (BlockWidth, BlockHeight; 0 x 0 when off, the default).
class TBlockSizeGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TBlockSizeGroup(QWidget *parent = nullptr);
    ~TBlockSizeGroup() override;

    // Shows the block size of settings; off shows the last size chosen, 2 x 2 at first.
    void Load(const TAppSettings &settings);
    // Writes the block size into settings. False, with the control that holds the refused value
    // in refused and the reason in reason, when the size cannot be used; settings is then
    // unchanged.
    bool Save(TAppSettings &settings, QWidget **refused, QString *reason) const;

    // The first and last controls, for the dialog's tab order.
    QWidget *FirstControl() const;
    QWidget *LastControl() const;

private:
    std::unique_ptr<Ui::TBlockSizeGroup> ui;
};

} // namespace tessellor
