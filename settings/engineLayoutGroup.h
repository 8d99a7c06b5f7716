#pragma once

#include <QGroupBox>
#include <QString>

#include <memory>

namespace Ui {
class TEngineLayoutGroup;
}

namespace tessellor {

struct TAppSettings;

// The settings dialog's group "エンジン向け": the written chip sheet's margin, spacing and
// extrusion in pixels (SheetMargin, SheetSpacing, SheetExtrusion).
class TEngineLayoutGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TEngineLayoutGroup(QWidget *parent = nullptr);
    ~TEngineLayoutGroup() override;

    // Shows the values of settings.
    void Load(const TAppSettings &settings);
    // Puts the values shown into settings, whose chip size and slots are the ones to be taken.
    // False when the sheet they lay out cannot be (SheetLayoutError): then refusal says which
    // value and why, field is the box to correct, and settings is not touched.
    bool Save(TAppSettings &settings, QString *refusal, QWidget **field) const;
    // Puts the group's boxes, in their order, right after previous in the dialog's tab order.
    void FollowInTabOrder(QWidget *previous);

private:
    std::unique_ptr<Ui::TEngineLayoutGroup> ui;
};

} // namespace tessellor
