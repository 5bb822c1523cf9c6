/*
 * Builds the recording button, the live stream card and the audio input picker around one
 * BroadcastCommands object. Input goes straight to its setters and toggles, and its signals lead
 * back to each widget's refresh(), which brings the display in line with the stored state.
 * PhaseGate holds the shared rule that a job's button is disabled while the job starts or stops.
 * RecordButton paints itself and animates a glow on a child layer, while the two cards arrange
 * ordinary widgets and renew their texts on a language change.
 */
#include "ui/sidebar/broadcast_cards.h"
#include "ui/widgets/text_style.h"

#include "core/clock_text.h"
#include "core/stream_platform.h"
#include "host/broadcast_commands.h"
#include "ui/theme/animation.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/theme/shadow.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/glow_layer.h"
#include "ui/widgets/glyph_button.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace vorka {

namespace {

using palette::mix;

constexpr int kButtonHeightPx = 64;
constexpr qreal kButtonRadius = 18;
constexpr int kLookChangeMs = 320;
// Half a breath; refresh() doubles it to a cycle of 2400 ms before scaling.
constexpr int kBreathHalfMs = 1200;
// Each pair gives the left and right end of the button's gradient; paintEvent() fades from the
// idle pair to the record pair.
constexpr QRgb kRecordFrom = palette::recordRed;
constexpr QRgb kRecordTo = palette::recordCrimson;
constexpr QRgb kIdleFrom = palette::blue;
constexpr QRgb kIdleTo = palette::violet;

// Gives a field on the dark cards the theme's look (the style may have been read already
// while the field was being built).
void markCardField(QWidget* field)
{
    setLookProperty(field, "cardField", true);
}

QLabel* caption(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(pixelFont(12, QFont::DemiBold));
    setTextColor(label, palette::white60);
    return label;
}

// A picker that draws its own chevron with the icon font (the style sheet hides the
// platform's arrow).
class Picker : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setFont(iconFont(20));
        p.setPen(palette::color(isEnabled() ? palette::white70 : palette::white30));
        // Drawn after the base class so that it lies on top. In a picker 200 px wide the chevron's
        // box runs from 170 to 194, which leaves 6 px to the right edge.
        p.drawText(QRect(width() - 30, 0, 24, height()), Qt::AlignCenter, iconText(QStringLiteral("expand_more")));
    }
};

QComboBox* makePicker(QWidget* parent)
{
    auto* combo = new Picker(parent);
    markCardField(combo);
    // Sizes the picker by a minimum of eight characters and not by its longest entry, so a long
    // device name cannot widen the sidebar.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    combo->view()->setTextElideMode(Qt::ElideRight);
    combo->setCursor(Qt::PointingHandCursor);
    return combo;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// PhaseGate

void PhaseGate::apply(QWidget* button, JobPhase phase)
{
    // A press while the encoder starts or finishes its file cannot be taken: say so.
    const bool pressable = phase == JobPhase::idle || phase == JobPhase::running;
    // The button's own enabled state serves as the memory of the last call, so nothing else should
    // enable or disable a gated button. Starting to running enables it, running to stopping
    // disables it, and idle to idle returns here.
    if (pressable == button->isEnabled())
        return;
    button->setCursor(pressable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!pressable) {
        // Has to be read before disabling, because Qt takes the focus away from a disabled widget.
        hadFocus_ = button->hasFocus();
        button->setEnabled(false);
        // Read after disabling, this is where the focus went, or null if nothing took it.
        movedTo_ = QApplication::focusWidget();
        return;
    }
    button->setEnabled(true);
    // The focus comes back only if it is still where disabling sent it; a user who has moved on
    // since then keeps their place.
    if (hadFocus_ && QApplication::focusWidget() == movedTo_)
        button->setFocus(Qt::OtherFocusReason);
    // Cleared so that a later cycle does not act on an old focus.
    hadFocus_ = false;
}

// ---------------------------------------------------------------------------------------
// RecordButton

RecordButton::RecordButton(BroadcastCommands* commands, QWidget* parent)
    : QAbstractButton(parent)
    , commands_(commands)
    , look_(new LookAnimation(this, kLookChangeMs, QEasingCurve::InOutCubic))
    , glow_(new GlowLayer(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);  // a click gives no focus ring, Tab does
    // The glow image changes its colour once the fade has ended, not during it.
    connect(look_, &LookAnimation::settled, this, &RecordButton::refreshGlow);
    // The breathing value runs 0 -> 1 -> 0 without end; it only shows while recording,
    // so it runs only then, on the window's shared frame clock (which stops while nobody
    // sees the window).
    connect(&breathTicker_, &FrameTicker::tick, this, [this] {
        // With a cycle of 2400 ms, 600 ms gives t = 0.25 and a value of 0.5, 1200 ms gives 1, and
        // 1800 ms gives 0.5 again. The cycle cannot be 0 here, as refresh() starts the ticker only
        // for a positive length.
        const double t = double(breathClock_.elapsed() % breathCycleMs_) / breathCycleMs_;
        onBreath(1.0 - std::abs(2.0 * t - 1.0));
    });
    connect(this, &QAbstractButton::clicked, commands_, &BroadcastCommands::toggleRecord);
    connect(commands_, &BroadcastCommands::jobChanged, this, &RecordButton::refresh);
    // Ticks of the live stream's clock are left out, since this button shows the recording's time.
    connect(commands_, &BroadcastCommands::clockTicked, this, [this](CaptureJob job) {
        if (job == CaptureJob::recording)
            refresh();
    });
    refresh();
}

QString RecordButton::labelText(JobPhase phase, std::chrono::seconds elapsed)
{
    switch (phase) {
    case JobPhase::running:
        return tr("DURDUR") + QStringLiteral("  ") + recordClockText(elapsed);
    case JobPhase::stopping:
        return tr("DURDURULUYOR...");
    // Starting keeps the start label; the gate has disabled the button by then, so the label
    // invites no press.
    case JobPhase::idle:
    case JobPhase::starting:
        break;
    }
    return tr("KAYDI BASLAT");
}

void RecordButton::changeEvent(QEvent* event)
{
    // refresh() sets the label before it tests the phase, so the new language shows even though
    // the phase is unchanged.
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QAbstractButton::changeEvent(event);
}

QSize RecordButton::sizeHint() const
{
    return {240, kButtonHeightPx};
}

QSize RecordButton::minimumSizeHint() const
{
    return {160, kButtonHeightPx};
}

bool RecordButton::recordingLook() const
{
    // Stopping still counts as recording, so the button stays red until the job has ended, while
    // starting keeps the idle look.
    const JobPhase phase = commands_->recordPhase();
    return phase == JobPhase::running || phase == JobPhase::stopping;
}

void RecordButton::refresh()
{
    const JobPhase phase = commands_->recordPhase();
    // The label is also the accessible name.
    const QString label = labelText(phase, commands_->recordElapsed());
    // Comes before the phase test below, because the clock in the label moves on while the phase
    // stays running.
    if (label != text())
        setText(label);
    if (phase == shownPhase_)
        return;
    shownPhase_ = phase;
    gate_.apply(this, phase);
    const bool recording = recordingLook();
    look_->setTarget(recording);
    // A scaled length of 0 turns the breathing off: breath_ stays 0 and the glow rests at its
    // lower value while recording.
    const int breathMs = scaledDurationMs(2 * kBreathHalfMs);
    if (recording && breathMs > 0) {
        // Going from running to stopping finds the ticker active and leaves it alone, so the glow
        // does not jump back to the start of a breath.
        if (!breathTicker_.isActive()) {
            breathCycleMs_ = breathMs;
            breathClock_.start();
            breathTicker_.start();
        }
    } else {
        breathTicker_.stop();
        breath_ = 0;
    }
    // Called even if breath_ is the same as before, since the opacity also depends on
    // recordingLook(), which may have changed with the phase.
    onBreath(breath_);
    update();
}

void RecordButton::onBreath(double value)
{
    breath_ = value;
    // Glow factor g breathes between 0.85 and 1 while recording; the glow shows at g x 50 %.
    const double g = recordingLook() ? 0.85 + 0.15 * breath_ : 1.0;
    // At breath 0.5 while recording, g is 0.925 and the opacity 0.4625; when idle g is 1 and the
    // opacity 0.5.
    glow_->setOpacity(g * 0.5);
}

void RecordButton::refreshGlow()
{
    // Without a width there is no shape to cast a shadow; resizeEvent() calls again when there is
    // one.
    if (width() <= 0)
        return;
    // The colour comes from the fade's target and not its present value, so a resize during the
    // fade already shows the final colour. The shadow is rendered here once, and breathing changes
    // just the layer's opacity.
    const BoxShadow shadow {palette::color(look_->target() ? palette::red : palette::blue), QPointF(0, 8), 24, 0};
    const ShadowImage glow = renderBoxShadow(size(), kButtonRadius, shadow, devicePixelRatioF());
    glow_->setGlow(QPixmap::fromImage(glow.image), glow.origin);
}

void RecordButton::resizeEvent(QResizeEvent* event)
{
    refreshGlow();
    QAbstractButton::resizeEvent(event);
}

void RecordButton::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own key; Enter presses it too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Shows the button pressed for a moment and then emits clicked, so Enter takes the same
        // path to toggleRecord as the mouse. The event stops here and does not reach the parent.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RecordButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // The fade's present value, so the gradient passes through the colours between the two looks.
    const double look = look_->value();
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, mix(kIdleFrom, kRecordFrom, look));
    fill.setColorAt(1, mix(kIdleTo, kRecordTo, look));
    QPainterPath path;
    path.addRoundedRect(box, kButtonRadius, kButtonRadius);
    p.fillPath(path, fill);
    if (isDown())
        p.fillPath(path, palette::color(palette::pressShade));
    if (!isEnabled())
        p.fillPath(path, palette::color(palette::disabledShade));
    // The focus ring is for keyboard users, as in the platform's own buttons.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // The 2 px pen is centred on a path 1 px inside the box, so the ring covers the outermost
        // 2 px and is not clipped. The radius shrinks by the same 1 px to stay parallel to the
        // edge.
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(1, 1, -1, -1), kButtonRadius - 1, kButtonRadius - 1);
        p.strokePath(ring, QPen(palette::color(palette::white70), 2));
    }

    // The mark and the label, centred together as one row.
    const QString label = text();
    QFont font = pixelFont(15, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    // Measured after the letter spacing is set, otherwise the row would come out too narrow and
    // sit off centre.
    const QFontMetricsF fm(font);
    constexpr qreal markPx = 14;
    constexpr qreal gapPx = 10;
    // With a width of 240 and a label of 116 px the row is 14 + 10 + 116 = 140 px, so the mark
    // starts at 50 and the label at 74.
    const qreal rowWidth = markPx + gapPx + fm.horizontalAdvance(label);
    const qreal left = (box.width() - rowWidth) / 2;
    const QRectF mark(left, (box.height() - markPx) / 2, markPx, markPx);
    const QColor ink = isEnabled() ? QColor(Qt::white) : palette::color(palette::white70);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The mark does not fade: it turns into a square, or back into a dot, as soon as the target
    // changes.
    if (look_->target())
        p.drawRoundedRect(mark, 3, 3);
    else
        p.drawEllipse(mark);
    p.setPen(ink);
    p.setFont(font);
    // The box reaches past the right edge on purpose of the left alignment: only its start
    // matters, and rounding cannot cut the label short.
    p.drawText(QRectF(left + markPx + gapPx, 0, box.width(), box.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

// ---------------------------------------------------------------------------------------
// LiveCard

LiveCard::LiveCard(BroadcastCommands* commands, QWidget* parent)
    : GlassCard(QMargins(16, 14, 16, 16), false, parent)
    , commands_(commands)
    , title_(new SectionLabel(QString(), QStringLiteral("stream_rounded")))
    , liveDot_(new QWidget)
    , elapsed_(new QLabel)
    , platform_(makePicker(this))
    , urlCaption_(caption(this))
    , url_(new QLineEdit)
    , keyCaption_(caption(this))
    , key_(new QLineEdit)
    , error_(new QLabel)
    , toggle_(new QPushButton)
    , toggleIcon_(new QLabel)
    , toggleLabel_(new QLabel)
    , note_(new QLabel)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(title_, 1);
    liveDot_->setFixedSize(8, 8);
    liveDot_->setProperty("liveDot", true);
    header->addWidget(liveDot_, 0, Qt::AlignVCenter);
    elapsed_->setFont(pixelFont(12, QFont::Bold));
    setTextColor(elapsed_, palette::red);
    header->addWidget(elapsed_);
    body()->addLayout(header);
    body()->addSpacing(12);
    // Screen readers name each field by the caption above it.
    urlCaption_->setBuddy(url_);
    keyCaption_->setBuddy(key_);

    // The texts stay empty until applyTexts(). The preset is kept as item data, and the other
    // methods read that data, so the order of entries carries no meaning.
    for (StreamPlatformPreset preset : streamPlatformPresets())
        platform_->addItem(QString(), int(preset));
    body()->addWidget(platform_);
    body()->addSpacing(10);

    body()->addWidget(urlCaption_);
    body()->addSpacing(4);
    markCardField(url_);
    url_->setPlaceholderText(QStringLiteral("rtmp://server/app"));
    body()->addWidget(url_);
    body()->addSpacing(10);
    body()->addWidget(keyCaption_);
    body()->addSpacing(4);
    markCardField(key_);
    key_->setEchoMode(QLineEdit::Password);
    body()->addWidget(key_);

    error_->setWordWrap(true);
    // Keeps QLabel from reading an error that contains tags as rich text.
    error_->setTextFormat(Qt::PlainText);
    error_->setFont(pixelFont(12));
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColor(error_, palette::red);
    body()->addSpacing(8);
    body()->addWidget(error_);
    body()->addSpacing(10);

    makeGlyphButton(toggle_, toggleIcon_, toggleLabel_, 44);
    body()->addWidget(toggle_);
    body()->addSpacing(10);

    note_->setWordWrap(true);
    note_->setFont(pixelFont(11));
    setTextColor(note_, palette::white38);
    body()->addWidget(note_);

    // activated comes from the user's choice alone, unlike currentIndexChanged, so setting the
    // index in refresh() does not write back to the commands.
    connect(platform_, &QComboBox::activated, this,
        [this](int index) { commands_->setStreamPlatform(StreamPlatformPreset(platform_->itemData(index).toInt())); });
    // textEdited is likewise not sent by setText(), which keeps refresh() from echoing the address
    // and the key.
    connect(url_, &QLineEdit::textEdited, commands_, &BroadcastCommands::setLiveUrl);
    connect(key_, &QLineEdit::textEdited, commands_, &BroadcastCommands::setStreamKey);
    connect(toggle_, &QPushButton::clicked, commands_, &BroadcastCommands::toggleLive);
    connect(commands_, &BroadcastCommands::jobChanged, this, &LiveCard::refresh);
    connect(commands_, &BroadcastCommands::settingsChanged, this, &LiveCard::refresh);
    connect(commands_, &BroadcastCommands::clockTicked, this, [this](CaptureJob job) {
        if (job == CaptureJob::live)
            refresh();
    });
    applyTexts();
    refresh();
}

void LiveCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        applyTexts();
        // Called directly, because refresh() skips the toggle while the phase is unchanged and its
        // label would stay in the old language.
        applyToggle(commands_->livePhase());
    }
    GlassCard::changeEvent(event);
}

void LiveCard::applyTexts()
{
    title_->setLabel(tr("Canli yayin"));
    // Texts are replaced in place, which keeps the entries and the current choice.
    for (int i = 0; i < platform_->count(); ++i)
        platform_->setItemText(i, streamPlatformLabel(StreamPlatformPreset(platform_->itemData(i).toInt())));
    platform_->setAccessibleName(tr("Yayin platformu"));
    urlCaption_->setText(tr("RTMP yayin URL"));
    keyCaption_->setText(tr("Yayin anahtari"));
    key_->setPlaceholderText(tr("Yayin anahtarini yapistir"));
    note_->setText(tr("Twitch, DLive, TikTok Live RTMP ve tum custom RTMP adresleriyle calisir."));
}

void LiveCard::refresh()
{
    const bool live = commands_->live();
    liveDot_->setVisible(live);
    elapsed_->setVisible(live);
    elapsed_->setText(liveClockText(commands_->liveElapsed()));

    // findData() gives -1 for a preset that is not in the list, and the picker then shows no
    // choice.
    const int index = platform_->findData(int(commands_->streamPlatform()));
    if (index != platform_->currentIndex())
        platform_->setCurrentIndex(index);
    // Only a text that differs is replaced, so the cursor stays where the user types.
    if (url_->text() != commands_->liveUrl())
        url_->setText(commands_->liveUrl());
    if (key_->text() != commands_->streamKey())
        key_->setText(commands_->streamKey());

    const std::optional<QString>& error = commands_->liveError();
    // An error made up of blanks counts as none, so no empty line appears in red; a real one is
    // shown untrimmed.
    const bool showError = error && !error->trimmed().isEmpty();
    error_->setVisible(showError);
    error_->setText(showError ? *error : QString());

    const JobPhase phase = commands_->livePhase();
    // Clock ticks come through here too, so the button is worked over only when its phase has
    // moved.
    if (shownPhase_ != phase) {
        shownPhase_ = phase;
        applyToggle(phase);
    }
}

// The button follows the phase: start when idle, stop while live, and disabled while the
// encoder starts or finishes. Its colours come from the theme through the "live" property.
void LiveCard::applyToggle(JobPhase phase)
{
    // Stopping keeps the stop icon and the live colours until the job is idle; starting still
    // looks like idle, but the gate disables it.
    const bool live = phase == JobPhase::running || phase == JobPhase::stopping;
    toggleIcon_->setText(iconText(live ? QStringLiteral("stop_rounded") : QStringLiteral("wifi_tethering_rounded")));
    QString label;
    switch (phase) {
    case JobPhase::running:
        label = tr("Canli yayini durdur");
        break;
    case JobPhase::stopping:
        label = tr("Durduruluyor...");
        break;
    case JobPhase::idle:
    case JobPhase::starting:
        label = tr("Canli yayina basla");
        break;
    }
    toggleLabel_->setText(label);
    toggle_->setAccessibleName(label);
    gate_.apply(toggle_, phase);
    setLookProperty(toggle_, "live", live);
}

QString LiveCard::toggleText() const
{
    return toggleLabel_->text();
}

QString LiveCard::elapsedText() const
{
    return elapsed_->text();
}

bool LiveCard::clockShown() const
{
    // isVisible() would also be false while a parent is not shown; isHidden() tells what refresh()
    // set on the label itself.
    return !elapsed_->isHidden();
}

// ---------------------------------------------------------------------------------------
// AudioCard

AudioCard::AudioCard(BroadcastCommands* commands, QWidget* parent)
    : GlassCard(QMargins(16, 14, 16, 16), false, parent)
    , commands_(commands)
    , title_(new SectionLabel(QString(), QStringLiteral("mic_rounded")))
    , picker_(makePicker(this))
{
    body()->addWidget(title_);
    body()->addSpacing(12);
    body()->addWidget(picker_);
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        // The entry for no audio holds a null value, which becomes nullopt; the others hold the
        // device's name.
        const QVariant value = picker_->itemData(index);
        commands_->setSelectedAudioDevice(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    });
    // The input is locked while a recording runs.
    connect(commands_, &BroadcastCommands::jobChanged, this, &AudioCard::refresh);
    connect(commands_, &BroadcastCommands::settingsChanged, this, &AudioCard::refresh);
    applyTexts();
    // Needed although refresh() can rebuild: without devices the empty list equals shownDevices_,
    // so refresh() would not add the entry for no audio.
    rebuildEntries();
    refresh();
}

void AudioCard::changeEvent(QEvent* event)
{
    // Only the texts: the entries are left alone, so an open drop-down keeps its highlight.
    if (event->type() == QEvent::LanguageChange) {
        applyTexts();
        // rebuildEntries() puts the entry for no audio first, so its index is 0.
        picker_->setItemText(0, noAudioText());
    }
    GlassCard::changeEvent(event);
}

void AudioCard::applyTexts()
{
    const QString title = tr("Ses girisi");
    title_->setLabel(title);
    picker_->setAccessibleName(title);
    // Seen when the index is -1, as when the selected device is not in the list.
    picker_->setPlaceholderText(tr("Cihaz yok"));
}

QString AudioCard::noAudioText() const
{
    return tr("Ses yok");
}

void AudioCard::rebuildEntries()
{
    shownDevices_ = commands_->audioDevices();
    // Clearing loses the current choice and the first entry added becomes current, so refresh()
    // has to select the right one afterwards.
    picker_->clear();
    picker_->addItem(noAudioText(), QVariant());
    for (const QString& device : shownDevices_) {
        picker_->addItem(device, device);
        // The full name as a tool tip, for names that the drop-down cuts short.
        picker_->setItemData(picker_->count() - 1, device, Qt::ToolTipRole);
    }
}

void AudioCard::refresh()
{
    // The list is rebuilt only when it changes, so an open popup is not disturbed.
    if (shownDevices_ != commands_->audioDevices())
        rebuildEntries();
    const std::optional<QString>& selected = commands_->selectedAudioDevice();
    int index = -1;
    for (int i = 0; i < picker_->count(); ++i) {
        const QVariant value = picker_->itemData(i);
        // With the devices A and B, a selection of B gives index 2, no selection gives 0, and a
        // selected C that is not listed leaves -1.
        if (selected ? (!value.isNull() && value.toString() == *selected) : value.isNull()) {
            index = i;
            break;
        }
    }
    if (index != picker_->currentIndex())
        picker_->setCurrentIndex(index);
    // While recording the input cannot change; a live stream does not lock it.
    picker_->setEnabled(!commands_->recording());
}

}  // namespace vorka
