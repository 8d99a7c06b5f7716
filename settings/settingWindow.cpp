#include "settings/settingWindow.h"

#include "settings/appSettings.h"
#include "settings/blockSizeGroup.h"
#include "settings/consoleGroup.h"
#include "settings/engineLayoutGroup.h"

#include "ui_settingWindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>

namespace tessellor {

TSettingForm *SettingForm = nullptr;

bool ParseBlankColour(const QString &text, uint32_t *rgb)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 6)
        return false;
    for (const QChar c : std::as_const(digits)) {
        if (!isxdigit(c.unicode() < 0x80 ? c.toLatin1() : 'g'))
            return false;
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return false;
    *rgb = value;
    return true;
}

bool ParseSettingNumber(const QString &text, int32_t *value)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    QStringView rest = QStringView(text).sliced(begin, end - begin);

    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        negative = rest.front() == u'-';
        rest = rest.sliced(1);
    }
    int base = 10;
    if (rest.startsWith(u'$') || rest.startsWith(u'x', Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.sliced(1);
    } else if (rest.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.sliced(2);
    }
    if (rest.isEmpty())
        return false;

    // The magnitude may reach 2^31 only for the most negative value; stopping there keeps it
    // far from overflowing however many digits follow.
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (const QChar c : rest) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return false;
    }
    if (!negative && magnitude == limit)
        return false;
    *value = int32_t(negative ? -magnitude : magnitude);
    return true;
}

TSettingForm::TSettingForm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TSettingForm>())
{
    ui->setupUi(this);
    // An ordinary resizable frame with minimise and maximise boxes, like a main window's.
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    for (const char *name : ImageFormatNames)
        ui->ComboBox1->addItem(QString::fromLatin1(name));
    // In the order of the flip modes.
    ui->ComboBox2->addItems({QCoreApplication::translate("TSettingForm", "None"),
                             QCoreApplication::translate("TSettingForm", "Mirrored"),
                             QCoreApplication::translate("TSettingForm", "Mirrored and turned")});
    RadioButtonTable = {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4};
    // Tab enters a radio pair at its checked button, not at the one that had the focus last.
    for (QRadioButton *button : RadioButtonTable) {
        connect(button, &QRadioButton::toggled, button, [button](bool checked) {
            button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }

    for (QLineEdit *box :
         {ui->LabeledEdit1, ui->LabeledEdit2, ui->LabeledEdit3, ui->LabeledEdit4}) {
        // Composed input would bypass the key filter (full-width digits); the boxes take
        // plain keys only.
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->installEventFilter(this);
    }
    connect(ui->Button1, &QPushButton::clicked, this, &TSettingForm::Button1Click);

    // Beside the chip matching group, of the same height, rather than below it: the dialog must
    // still fit a 1000-pixel-high screen at 200 %.
    ConsoleGroup = new TConsoleGroup(this);
    auto *matchingRow = new QHBoxLayout;
    const int matchingAt = ui->FormLayout->indexOf(ui->GroupBox4);
    ui->FormLayout->removeWidget(ui->GroupBox4);
    ui->FormLayout->insertLayout(matchingAt, matchingRow);
    matchingRow->addWidget(ui->GroupBox4);
    matchingRow->addWidget(ConsoleGroup);
    setTabOrder(ui->Edit1, ConsoleGroup->FirstControl());
    // Below the design's groups, left of the OK button, whose row has the room: a row of its own
    // would make the dialog too high for a 1000-pixel screen at 200 %. The blocks' group stands
    // in that row too, right of the engines' group (inserted first, so after it in the tab order).
    blockSize = new TBlockSizeGroup(this);
    ui->ButtonLayout->insertWidget(0, blockSize);
    setTabOrder(ConsoleGroup->LastControl(), blockSize->FirstControl());
    EngineLayoutGroup = new TEngineLayoutGroup(this);
    ui->ButtonLayout->insertWidget(0, EngineLayoutGroup);
    ui->ButtonLayout->setAlignment(ui->Button1, Qt::AlignBottom);
    EngineLayoutGroup->FollowInTabOrder(ConsoleGroup->LastControl());
}

TSettingForm::~TSettingForm()
{
    if (SettingForm == this)
        SettingForm = nullptr;
}

void TSettingForm::FormShow()
{
    ui->LabeledEdit1->setText(QString::number(AppSettings.ChipsAcross));
    ui->LabeledEdit2->setText(QString::number(AppSettings.ChipsDown));
    ui->LabeledEdit3->setText(QString::number(AppSettings.ChipWidth));
    ui->LabeledEdit4->setText(QString::number(AppSettings.ChipHeight));
    ui->CheckBox1->setChecked(AppSettings.CheckChipOverflow);
    ui->CheckBox3->setChecked(AppSettings.MinimumSizeOutput);
    ui->ComboBox1->setCurrentIndex(AppSettings.DefaultImageFormat);
    ui->CheckBox2->setChecked(AppSettings.OneByteMapData);
    RadioButtonTable[AppSettings.MapOutputKind == MapOutputCSource ? 1 : 0]->setChecked(true);
    RadioButtonTable[AppSettings.MapArrayOrder == MapOrderColumnsFirst ? 3 : 2]->setChecked(true);
    ui->ComboBox2->setCurrentIndex(std::clamp<int32_t>(AppSettings.FlipMode, FlipNone, FlipAll));
    ui->CheckBox4->setChecked(AppSettings.BlankChip);
    ui->Edit1->setText(BlankColourText(AppSettings.BlankColour));
    ConsoleGroup->LoadSettings(AppSettings);
    EngineLayoutGroup->Load(AppSettings);
    blockSize->Load(AppSettings);
}

bool TSettingForm::LabeledEdit1KeyPress(const QKeyEvent *event) const
{
    // Focus moves and Delete never arrive as typed characters.
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return true;
    for (const QChar c : event->text()) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'\b'))
            return false;
    }
    return true;
}

void TSettingForm::Button1Click()
{
    TAppSettings next = AppSettings;
    const std::array<std::pair<QLineEdit *, int32_t TAppSettings::*>, 4> boxes = {{
        {ui->LabeledEdit1, &TAppSettings::ChipsAcross},
        {ui->LabeledEdit2, &TAppSettings::ChipsDown},
        {ui->LabeledEdit3, &TAppSettings::ChipWidth},
        {ui->LabeledEdit4, &TAppSettings::ChipHeight},
    }};
    // The four values are taken together when together they make an allowed sheet; only
    // otherwise is each tried alone in box order, so a valid combination never depends on it.
    // A value refused here keeps the previous one without a word, as unreadable text does.
    std::array<std::optional<int32_t>, 4> typed;
    TAppSettings together = next;
    for (size_t i = 0; i < boxes.size(); ++i) {
        int32_t value;
        if (ParseSettingNumber(boxes[i].first->text(), &value)) {
            typed[i] = value;
            together.*boxes[i].second = value;
        }
    }
    const auto geometryAllowed = [](const TAppSettings &s) {
        return GeometryAllowed(s.ChipWidth, s.ChipHeight, s.ChipsAcross, s.ChipsDown);
    };
    if (geometryAllowed(together)) {
        next = together;
    } else {
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!typed[i])
                continue;
            // A geometry the engine could not allocate is refused like unreadable text.
            int32_t &field = next.*boxes[i].second;
            const int32_t previous = field;
            field = *typed[i];
            if (!geometryAllowed(next))
                field = previous;
        }
    }
    // The settings added after the ten say which value they refuse and why, and the dialog stays
    // open for a correction: nothing is committed.
    next.FlipMode = TFlipMode(ui->ComboBox2->currentIndex());
    if (!GeometryError(next).isEmpty()) {
        RefuseValue(ui->ComboBox2,
                    QCoreApplication::translate(
                        "TSettingForm", "\"%1\": chips can be turned only when they are square, "
                                        "and %2 x %3 chips are not. Choose a square chip size, or "
                                        "chips that are only mirrored.")
                        .arg(ui->Label4->text())
                        .arg(next.ChipWidth)
                        .arg(next.ChipHeight));
        return;
    }
    uint32_t colour = 0;
    const QString colourText = ui->Edit1->text();
    if (ParseBlankColour(colourText, &colour)) {
        next.BlankChip = ui->CheckBox4->isChecked();
        next.BlankColour = colour;
    } else if (ui->CheckBox4->isChecked() || !colourText.trimmed().isEmpty()) {
        RefuseValue(ui->Edit1,
                    QCoreApplication::translate(
                        "TSettingForm", "\"%1\": \"%2\" is not a colour. Type six hexadecimal "
                                        "digits, two each for red, green and blue, such as 20A040.")
                        .arg(ui->CheckBox4->text(), colourText));
        return;
    } else {
        next.BlankChip = false; // an empty box with the blank chip off
    }
    QString reason;
    if (QWidget *refused = ConsoleGroup->SaveSettings(next, &reason)) {
        RefuseValue(refused, reason);
        return;
    }
    QString refusal;
    QWidget *field = nullptr;
    if (!EngineLayoutGroup->Save(next, &refusal, &field)) {
        RefuseValue(field, refusal);
        return;
    }
    if (!blockSize->Save(next, &field, &refusal)) {
        RefuseValue(field, refusal);
        return;
    }
    next.CheckChipOverflow = ui->CheckBox1->isChecked();
    next.MinimumSizeOutput = ui->CheckBox3->isChecked();
    next.DefaultImageFormat = TImageFormat(ui->ComboBox1->currentIndex());
    next.OneByteMapData = ui->CheckBox2->isChecked();
    next.MapOutputKind = RadioButtonTable[0]->isChecked() ? MapOutputBinary : MapOutputCSource;
    next.MapArrayOrder =
        RadioButtonTable[2]->isChecked() ? MapOrderRowsFirst : MapOrderColumnsFirst;
    AppSettings = next;
    accept();
}

void TSettingForm::RefuseValue(QWidget *field, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("RefusedValue"));
    box.exec();
    field->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}

void TSettingForm::showEvent(QShowEvent *event)
{
    // Restoring a minimised dialog is not a new showing; edits in progress stay.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TSettingForm::keyPressEvent(QKeyEvent *event)
{
    // No default or cancel button: Escape does not close, Enter does not commit.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TSettingForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched) &&
        !LabeledEdit1KeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace tessellor
