/*
 * Builds the rotation tool's panel and routes its controls to the tool's core, Tool->Rotation(),
 * and to the tool's view hooks. The angle field holds tenths of a degree. ShowAngle writes it with
 * signals blocked. Typing, Auto and NudgeAngle change it through setValue, so when the value
 * changes AngleRxSpinEditChange hands it to the core and previews it. AngleValue reads the number
 * back from the field's text, so the handler and Apply see the same value. Previews holds a fitted
 * thumbnail and three turned clones, which the three paint boxes draw.
 */
#include "tools/KelRotationToolFrame.h"

#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "app/framework/KelWrapCheckBox.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tools/KelNumberSpinEdit.h"
#include "tools/KelPaintBox.h"
#include "tools/KelRotationTool.h"
#include "tools/logic/KelRotationToolCore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Sizes in window pixels.
constexpr int PreviewBoxHeight = 120;
constexpr int AngleFieldWidth = 73;
constexpr int ApplyButtonHeight = 34;
// Keep proportions stands under Auto Crop's caption: it belongs to it.
constexpr int DependentIndent = 16;
// The field has no limits a user would meet.
constexpr double AngleLimit = 1e9;
// How long the status bar says what Auto found, or that the field holds no
// angle, milliseconds.
constexpr int MessageTime = 5000;

// degrees rounded to the field's tenths, never -0.0.
double FieldTenths(long double degrees) {
    // Scales by 10, rounds to a whole number in the current rounding mode and scales back; adding
    // 0.0 turns a -0.0 result into +0.0. Example: -0.04 gives -0.4, rounds to -0.0 and leaves as
    // 0.0; 1.26 gives 12.6, then 13, then 1.3.
    return static_cast<double>(std::nearbyint(degrees * 10) / 10) + 0.0;
}

TKelPaintBox* NewPreviewBox(QWidget* parent, const QString& hint) {
    auto* box = new TKelPaintBox(parent);
    box->setToolTip(hint);
    // At least as wide as tall, so the square previews keep their size.
    box->setMinimumWidth(PreviewBoxHeight);
    box->setFixedHeight(PreviewBoxHeight);
    return box;
}

} // namespace

TKelRotationToolFrame::TKelRotationToolFrame(QWidget* parent) : TKelImageToolFrame(parent) {
    resize(198, 602);
    // The English texts set in this constructor stand until Localize replaces them.
    SetTitle(QStringLiteral("Rotation Tool"));

    ClockwisePaintBox = NewPreviewBox(this, QStringLiteral("Rotate Clockwize"));
    HalfTurnPaintBox = NewPreviewBox(this, QStringLiteral("Half-turn"));
    AntiClockwisePaintBox = NewPreviewBox(this, QStringLiteral("Rotate Anticlockwize"));
    // Each box paints the Previews slot of its own turn: clockwise [3], half-turn [2],
    // anticlockwise [1]. The slot is looked up at paint time, so after UpdatePreviews or
    // ShowNoImage a repaint gets the new bitmap, or nullptr where a slot is empty.
    const std::array<std::pair<TKelPaintBox*, size_t>, 3> boxes{
        {{ClockwisePaintBox, 3}, {HalfTurnPaintBox, 2}, {AntiClockwisePaintBox, 1}}};
    for (const auto& [box, index] : boxes) {
        box->OnPaint = [this, box = box, index = index](QPainter& painter) {
            PaintPreview(painter, *box, Previews[index].get());
        };
        ContentLayout->addWidget(box);
    }
    ClockwisePaintBox->OnClick = [this] { ClockwisePaintBoxClick(); };
    HalfTurnPaintBox->OnClick = [this] { HalfTurnPaintBoxClick(); };
    AntiClockwisePaintBox->OnClick = [this] { AntiClockwisePaintBoxClick(); };

    AngleRxSpinEdit = new TKelNumberSpinEdit<QDoubleSpinBox>(this);
    AngleRxSpinEdit->setFixedWidth(AngleFieldWidth);
    AngleRxSpinEdit->setAlignment(Qt::AlignCenter);
    // One decimal keeps the value in tenths; the step of 1 makes each arrow press move a whole
    // degree.
    AngleRxSpinEdit->setDecimals(1);
    AngleRxSpinEdit->setRange(-AngleLimit, AngleLimit);
    AngleRxSpinEdit->setSingleStep(1);
    // Empty until a picture opens.
    AngleRxSpinEdit->clear();
    AutoButton = new QPushButton(QStringLiteral("Auto"), this);
    auto* angleRow = new QHBoxLayout;
    angleRow->setContentsMargins(0, 0, 0, 0);
    angleRow->addStretch(1);
    angleRow->addWidget(AngleRxSpinEdit);
    angleRow->addWidget(AutoButton);
    angleRow->addStretch(1);
    ContentLayout->addLayout(angleRow);
    connect(AutoButton, &QPushButton::clicked, this, &TKelRotationToolFrame::AutoButtonClick);
    connect(AngleRxSpinEdit, &QDoubleSpinBox::valueChanged, this,
            &TKelRotationToolFrame::AngleRxSpinEditChange);
    // Lets eventFilter see the field's key presses before the field handles them, for Enter and
    // Esc.
    AngleRxSpinEdit->installEventFilter(this);

    ResampleTBXCheckBox = new TKelWrapCheckBox(QStringLiteral("&Resample (Slow)"), this);
    AutoCropTBXCheckBox = new TKelWrapCheckBox(QStringLiteral("Auto &Crop"), this);
    ContentLayout->addWidget(ResampleTBXCheckBox);
    ContentLayout->addWidget(AutoCropTBXCheckBox);
    KeepAspectCheckBox = new TKelWrapCheckBox(QStringLiteral("Keep proportions"), this);
    auto* keepAspectRow = new QHBoxLayout;
    keepAspectRow->setContentsMargins(DependentIndent, 0, 0, 0);
    keepAspectRow->addWidget(KeepAspectCheckBox);
    ContentLayout->addLayout(keepAspectRow);
    GridCheckBox = new TKelWrapCheckBox(QStringLiteral("Grid"), this);
    ContentLayout->addWidget(GridCheckBox);
    connect(ResampleTBXCheckBox, &QCheckBox::toggled, this,
            &TKelRotationToolFrame::ResampleTBXCheckBoxChange);
    connect(AutoCropTBXCheckBox, &QCheckBox::toggled, this,
            &TKelRotationToolFrame::AutoCropTBXCheckBoxChange);
    connect(KeepAspectCheckBox, &QCheckBox::toggled, this,
            &TKelRotationToolFrame::KeepAspectCheckBoxChange);
    connect(GridCheckBox, &QCheckBox::toggled, this, &TKelRotationToolFrame::GridCheckBoxChange);

    ApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
    ApplyButton->setFixedHeight(ApplyButtonHeight);
    ContentLayout->addWidget(ApplyButton);
    connect(ApplyButton, &QPushButton::clicked, this, &TKelRotationToolFrame::ApplyButtonClick);
}

TKelRotationToolFrame::~TKelRotationToolFrame() = default;

void TKelRotationToolFrame::Localize() {
    TKelImageToolFrame::Localize();
    SetTitle(LocalText(2300));
    // As rich text, which the hint wraps.
    AngleRxSpinEdit->setToolTip(
        QStringLiteral("<p>%1</p><p>%2</p>")
            .arg(LocalText(2301).toHtmlEscaped(), LocalText(3130).toHtmlEscaped()));
    AutoButton->setText(LocalText(3100));
    AutoButton->setToolTip(LocalText(3101));
    ResampleTBXCheckBox->setText(LocalText(2302));
    ResampleTBXCheckBox->setToolTip(LocalText(2303));
    AutoCropTBXCheckBox->setText(LocalText(2304));
    KeepAspectCheckBox->setText(LocalText(3120));
    KeepAspectCheckBox->setToolTip(LocalText(3121));
    GridCheckBox->setText(LocalText(3122));
    GridCheckBox->setToolTip(LocalText(3123));
    ApplyButton->setText(LocalText(3));
    ClockwisePaintBox->setToolTip(LocalText(2305));
    HalfTurnPaintBox->setToolTip(LocalText(2306));
    AntiClockwisePaintBox->setToolTip(LocalText(2307));
}

void TKelRotationToolFrame::ShowAngle(long double degrees) {
    // The blocker suppresses valueChanged for its scope, so AngleRxSpinEditChange neither passes
    // the angle to the core nor previews it.
    const QSignalBlocker detached(AngleRxSpinEdit);
    // Rounded here, so that -0.04 shows as 0.0 and not as -0.0.
    AngleRxSpinEdit->setValue(FieldTenths(degrees));
}

long double TKelRotationToolFrame::AngleValue() const {
    // The field's value is held rounded to its one decimal; its text in the
    // C locale gives the exact tenths in extended precision.
    const std::string text = QString::number(AngleRxSpinEdit->value(), 'f', 1).toStdString();
    long double value = 0;
    // If the text does not parse, value stays 0. Example: a held 0.1 prints as "0.1" and parses to
    // the long double nearest a tenth, not to the double 0.1 widened.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void TKelRotationToolFrame::ShowChecked(QCheckBox& box, bool value) {
    const QSignalBlocker detached(&box);
    box.setChecked(value);
}

void TKelRotationToolFrame::UpdatePreviews(const TKelGraphicsDocument& document) {
    // The shorter side of the clockwise box, less 2 pixels, sizes every preview; a 150 by 120 box
    // gives 118.
    const int size = std::min(ClockwisePaintBox->width(), ClockwisePaintBox->height()) - 2;
    // Old previews go first, so a failed scaled copy leaves every slot empty.
    for (auto& preview : Previews)
        preview.reset();
    Previews[0] = document.CreateScaledCopy(size);
    if (Previews[0]) {
        // Slots 1 to 3 start as clones of the thumbnail; a clone that fails stays empty and its
        // turn is skipped.
        for (size_t i = 1; i < Previews.size(); ++i)
            Previews[i] = Previews[0]->Clone();
        // A preview whose turn fails is not shown.
        if (Previews[3] && !Previews[3]->RotateClockwise())
            Previews[3].reset();
        // Two clockwise quarter turns make the half turn; if the first fails, the second is not
        // tried.
        if (Previews[2] && !(Previews[2]->RotateClockwise() && Previews[2]->RotateClockwise()))
            Previews[2].reset();
        if (Previews[1] && !Previews[1]->RotateAnticlockwise())
            Previews[1].reset();
    }
    ClockwisePaintBox->update();
    HalfTurnPaintBox->update();
    AntiClockwisePaintBox->update();
}

void TKelRotationToolFrame::ShowNoImage() {
    for (auto& preview : Previews)
        preview.reset();
    AngleRxSpinEdit->clear();
    SetControlsEnabled(false);
    // Runs after the controls are disabled, so Keep proportions is disabled too, whatever Auto
    // Crop shows.
    UpdateKeepAspect();
    ClockwisePaintBox->update();
    HalfTurnPaintBox->update();
    AntiClockwisePaintBox->update();
}

TKelGraphicsDocument* TKelRotationToolFrame::CurrentDocument() const {
    if (Tool == nullptr || GraphicsEditor == nullptr)
        return nullptr;
    return GraphicsEditor->CurrentGraphicsDocument();
}

bool TKelRotationToolFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AngleRxSpinEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is taken only while Apply is enabled; otherwise it goes on to the base filter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ApplyButton->isEnabled()) {
            // The typed text becomes the field's value first; a text that is
            // none would give the last value back instead.
            if (AngleTyped()) {
                // When committing the text changes the value, AngleRxSpinEditChange runs before
                // Apply.
                AngleRxSpinEdit->interpretText();
                ApplyButtonClick();
            }
            // Consumed even when the text is refused, so the field never receives this key press.
            return true;
        }
        // Esc is consumed only when the tool had a pending angle to drop; otherwise it goes on to
        // the base filter.
        if (key == Qt::Key_Escape && Tool != nullptr && Tool->DropPendingAngle())
            return true;
    }
    return TKelFrame::eventFilter(watched, event);
}

bool TKelRotationToolFrame::AngleTyped() {
    if (AngleRxSpinEdit->HoldsValue())
        return true;
    // The field is marked, and the status bar shows its trimmed text in place of %s; without a
    // main form only the mark is given.
    AngleRxSpinEdit->MarkRefused();
    if (MainForm != nullptr)
        MainForm->statusBar()->showMessage(
            LocalText(3200).replace(QStringLiteral("%s"), AngleRxSpinEdit->text().trimmed()),
            MessageTime);
    return false;
}

void TKelRotationToolFrame::ApplyButtonClick() {
    TKelGraphicsDocument* document = CurrentDocument();
    // The text is checked only when there is a document, so without one no refusal is shown
    // either.
    if (document != nullptr && AngleTyped())
        Tool->Rotation().ApplyButtonClick(*document, AngleValue());
}

void TKelRotationToolFrame::AutoButtonClick() {
    TKelGraphicsDocument* document = CurrentDocument();
    if (document == nullptr)
        return;
    std::optional<long double> level;
    TKelLevelSuggestion suggestion;
    {
        // The analysis of a large photo takes a noticeable moment.
        Tool->BeginWait();
        // The guard ends the wait even if LevelAngle throws. The inner block ends it before the
        // field changes, so a preview that setValue starts runs without the busy cursor.
        const auto endWait = qScopeGuard([this] { Tool->EndWait(); });
        level = Tool->Rotation().LevelAngle(*document, &suggestion);
    }
    // As if typed: the change handler runs and Apply turns to it.
    if (level)
        AngleRxSpinEdit->setValue(FieldTenths(*level));
    // Without a main form the angle is still proposed, but no message is shown.
    if (MainForm == nullptr)
        return;
    // How sure the detector is goes with its suggestion, and with its
    // refusal of one it is not sure enough of.
    const QString confidence = QLocale().toString(suggestion.Confidence, 'f', 2);
    // Three cases: a proposed level with its confidence, a found suggestion that was refused with
    // its confidence, and no suggestion at all.
    const QString message = level ? LocalText(3300).replace(QStringLiteral("%s"), confidence)
                            : suggestion.Found
                                ? LocalText(3301).replace(QStringLiteral("%s"), confidence)
                                : LocalText(3102);
    MainForm->statusBar()->showMessage(message, MessageTime);
}

void TKelRotationToolFrame::NudgeAngle(long double degrees) {
    // Starts from the field's tenths and rounds the sum: 1.3 nudged by -0.1 gives 1.2, which goes
    // through setValue like a typed value.
    AngleRxSpinEdit->setValue(FieldTenths(AngleValue() + degrees));
}

void TKelRotationToolFrame::ClockwisePaintBoxClick() {
    // The quarter and half turns act at once on the current document; nothing happens without one.
    if (TKelGraphicsDocument* document = CurrentDocument())
        Tool->Rotation().ClockwiseClick(*document);
}

void TKelRotationToolFrame::HalfTurnPaintBoxClick() {
    if (TKelGraphicsDocument* document = CurrentDocument())
        Tool->Rotation().HalfTurnClick(*document);
}

void TKelRotationToolFrame::AntiClockwisePaintBoxClick() {
    if (TKelGraphicsDocument* document = CurrentDocument())
        Tool->Rotation().AntiClockwiseClick(*document);
}

void TKelRotationToolFrame::ResampleTBXCheckBoxChange(bool checked) {
    // Resample only reaches the core; unlike Auto Crop and Keep proportions, it does not refresh
    // the preview.
    if (Tool != nullptr)
        Tool->Rotation().ResampleChange(checked);
}

void TKelRotationToolFrame::AutoCropTBXCheckBoxChange(bool checked) {
    // Keep proportions follows Auto Crop before the tool check, so it does so even when the tool
    // is gone.
    UpdateKeepAspect();
    if (Tool == nullptr)
        return;
    Tool->Rotation().AutoCropChange(checked);
    Tool->PreviewOptionsChanged();
}

void TKelRotationToolFrame::KeepAspectCheckBoxChange(bool checked) {
    if (Tool == nullptr)
        return;
    Tool->Rotation().KeepAspectChange(checked);
    Tool->PreviewOptionsChanged();
}

void TKelRotationToolFrame::GridCheckBoxChange(bool) {
    if (Tool != nullptr)
        Tool->RepaintGrid();
}

void TKelRotationToolFrame::UpdateKeepAspect() {
    KeepAspectCheckBox->setEnabled(GetControlsEnabled() && AutoCropTBXCheckBox->isChecked());
}

void TKelRotationToolFrame::AngleRxSpinEditChange(double) {
    // The handler reads the value as Apply will: from the field's text.
    if (Tool == nullptr)
        return;
    Tool->Rotation().AngleFieldChange(AngleValue());
    // Only the user's typing, arrows and keys come here: an angle the
    // program sets is shown without this handler.
    Tool->PreviewAngle(AngleValue());
}
