/*
 * Shows the recording button, the live publishing card and the audio input picker, and passes the
 * user's actions on. The three work in one loop: input calls a setter or toggle on the shared
 * BroadcastCommands, its changed signal runs the widget's refresh, and refresh reads the current
 * values back into the view. Members such as recording_, shownLive_ and shownDevices_ hold the
 * state last shown, so animations, style sheets and lists are redone only when it differs. The
 * commands pointer is used from construction through painting, so it must not be null and must
 * outlive the widgets.
 */
#include "ui/broadcast_cards.h"
#include "ui/widgets/text_style.h"

#include "core/clock_text.h"
#include "core/stream_platform.h"
#include "host/broadcast_commands.h"
#include "ui/theme/animation.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/theme/shadow.h"
#include "ui/widgets/glow_layer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace vorka {

namespace {

using palette::mix;

constexpr int kButtonHeightPx = 64;
constexpr qreal kButtonRadius = 18;
constexpr int kLookChangeMs = 320;
// Half a breath: refresh doubles it, so a full rise and fall lasts 2400 ms before scaling.
constexpr int kBreathHalfMs = 1200;
// Left and right ends of the button's gradient for each look; paintEvent mixes the idle pair into
// the recording pair by look_.
constexpr QRgb kRecordFrom = 0xFFFF3B3B;
constexpr QRgb kRecordTo = 0xFFC31A4C;
constexpr QRgb kIdleFrom = palette::blue;
constexpr QRgb kIdleTo = palette::violet;

// Fields and pickers on the dark cards; set once per card.
QString fieldStyle()
{
    // The 28 px drop-down area keeps the entry's text clear of the chevron that Picker paints
    // there.
    return QStringLiteral(R"(
QComboBox, QLineEdit {
    background: rgba(255,255,255,0.06); color: white; border: 1px solid rgba(255,255,255,0.14);
    border-radius: 10px; padding: 7px 10px; font-size: 13px; selection-background-color: #2DA8FF;
}
QComboBox:focus, QLineEdit:focus { border: 1px solid #58E1FF; }
QComboBox:disabled { color: rgba(255,255,255,0.38); background: rgba(255,255,255,0.03); }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox::down-arrow { image: none; width: 0; height: 0; }
QComboBox QAbstractItemView {
    background: #141428; color: white; border: 1px solid rgba(255,255,255,0.133);
    selection-background-color: rgba(45,168,255,0.24); outline: none; padding: 4px;
}
QLineEdit { lineedit-password-character: 8226; }
)");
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
        // The base class paints the frame and text first, then the chevron goes on top, in a 24 px
        // wide box that ends 6 px from the right edge.
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setFont(iconFont(20));
        p.setPen(palette::color(isEnabled() ? palette::white70 : palette::white30));
        p.drawText(QRect(width() - 30, 0, 24, height()), Qt::AlignCenter, iconText(QStringLiteral("expand_more")));
    }
};

QComboBox* makePicker(QWidget* parent)
{
    auto* combo = new Picker(parent);
    // The width hint follows a minimum of 8 characters instead of the longest entry, so a long
    // device name cannot widen the card. The popup cuts such names at the right.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    combo->view()->setTextElideMode(Qt::ElideRight);
    combo->setCursor(Qt::PointingHandCursor);
    return combo;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// RecordButton

RecordButton::RecordButton(BroadcastCommands* commands, QWidget* parent)
    : QWidget(parent)
    , commands_(commands)
    , glow_(new GlowLayer(this))
{
    // The layout decides the width; the height stays at the 64 px of sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not take the keyboard focus away from a field.
    setFocusPolicy(Qt::TabFocus);
    lookAnimation_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&lookAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        look_ = value.toDouble();
        update();
    });
    // The glow image is rendered again when the colour change ends, not at each of its steps.
    // Until then it keeps its former colour, unless a resize renders it sooner.
    connect(&lookAnimation_, &QVariantAnimation::finished, this, &RecordButton::refreshGlow);
    // The breathing value runs 0 -> 1 -> 0 without end; it only shows while recording,
    // so it runs only then.
    breathAnimation_.setStartValue(0.0);
    // The peak in the middle and equal ends let one loop run into the next without a jump.
    breathAnimation_.setKeyValueAt(0.5, 1.0);
    breathAnimation_.setEndValue(0.0);
    breathAnimation_.setLoopCount(-1);
    connect(&breathAnimation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { onBreath(value.toDouble()); });
    connect(commands_, &BroadcastCommands::changed, this, &RecordButton::refresh);
    // The changed signal tells only of later changes, so the present state is read here. A
    // recording that is already running appears as a change from the idle look.
    refresh();
}

QString RecordButton::labelText(Language language, bool recording, std::chrono::seconds elapsed)
{
    if (recording)
        return t(language, QStringLiteral("DURDUR"), QStringLiteral("STOP")) + QStringLiteral("  ")
            + recordClockText(elapsed);
    return t(language, QStringLiteral("KAYDI BASLAT"), QStringLiteral("START RECORDING"));
}

QString RecordButton::labelText() const
{
    // Reads the commands directly, so each repaint shows the elapsed time of that moment.
    return labelText(language_, commands_->recording(), commands_->recordElapsed());
}

void RecordButton::setLanguage(Language language)
{
    language_ = language;
    setAccessibleName(labelText());
    update();
}

QSize RecordButton::sizeHint() const
{
    return {240, kButtonHeightPx};
}

QSize RecordButton::minimumSizeHint() const
{
    return {160, kButtonHeightPx};
}

// Serves every changed signal: the name and the repaint follow each one, while the animations
// restart only when recording starts or stops. Otherwise a mere clock update would throw the
// breathing back to its beginning.
void RecordButton::refresh()
{
    setAccessibleName(labelText());
    const bool recording = commands_->recording();
    if (recording != recording_) {
        // Must be set before the glow is touched, because refreshGlow takes its colour and
        // onBreath its strength from this member.
        recording_ = recording;
        lookAnimation_.stop();
        const int ms = scaledDurationMs(kLookChangeMs);
        // With no time to animate, the look jumps to its end. The glow is renewed by hand, since
        // no finished signal will come.
        if (ms <= 0) {
            look_ = recording ? 1 : 0;
            refreshGlow();
        } else {
            lookAnimation_.setDuration(ms);
            // Starting from the present look_ lets a change turn round halfway without a jump:
            // stopped at 0.4 on the way to 1, it runs from 0.4 back to 0.
            lookAnimation_.setStartValue(look_);
            lookAnimation_.setEndValue(recording ? 1.0 : 0.0);
            lookAnimation_.start();
        }
        breathAnimation_.stop();
        breath_ = 0;
        const int breathMs = scaledDurationMs(2 * kBreathHalfMs);
        if (recording && breathMs > 0) {
            breathAnimation_.setDuration(breathMs);
            breathAnimation_.start();
        }
        // Called by hand because a stopped animation sends no value, yet the glow's strength also
        // depends on recording_.
        onBreath(breath_);
    }
    update();
}

void RecordButton::onBreath(double value)
{
    breath_ = value;
    // Glow factor g breathes between 0.85 and 1 while recording; the glow shows at g x 50 %.
    const double g = recording_ ? 0.85 + 0.15 * breath_ : 1.0;
    // While recording, the opacity runs from 0.425 at breath 0 to 0.5 at breath 1; when idle it
    // stays at 0.5.
    glow_->setOpacity(g * 0.5);
}

void RecordButton::refreshGlow()
{
    if (width() <= 0)
        return;
    const BoxShadow shadow {palette::color(recording_ ? palette::red : palette::blue), QPointF(0, 8), 24, 0};
    // The image is made for this exact size and pixel ratio, which is why resizeEvent has to
    // render it again.
    const ShadowImage glow = renderBoxShadow(size(), kButtonRadius, shadow, devicePixelRatioF());
    glow_->setGlow(QPixmap::fromImage(glow.image), glow.origin);
}

void RecordButton::resizeEvent(QResizeEvent* event)
{
    refreshGlow();
    QWidget::resizeEvent(event);
}

void RecordButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, mix(kIdleFrom, kRecordFrom, look_));
    fill.setColorAt(1, mix(kIdleTo, kRecordTo, look_));
    QPainterPath path;
    path.addRoundedRect(box, kButtonRadius, kButtonRadius);
    p.fillPath(path, fill);
    if (pressed_)
        p.fillPath(path, QColor(0, 0, 0, 40));

    // The mark and the label, centred together as one row.
    const QString text = labelText();
    QFont font = pixelFont(15, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    const QFontMetricsF fm(font);
    constexpr qreal markPx = 14;
    constexpr qreal gapPx = 10;
    const qreal rowWidth = markPx + gapPx + fm.horizontalAdvance(text);
    // With a width of 240 and a text of 126, the row is 14 + 10 + 126 = 150 wide and starts at 45.
    const qreal left = (box.width() - rowWidth) / 2;
    const QRectF mark(left, (box.height() - markPx) / 2, markPx, markPx);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The shape switches at once with recording_, while the colours behind it are still blending.
    if (recording_)
        p.drawRoundedRect(mark, 3, 3);
    else
        p.drawEllipse(mark);
    p.setPen(Qt::white);
    p.setFont(font);
    // The rectangle is wider than the text needs, so a slightly short measurement cannot cut off
    // the last letter.
    p.drawText(QRectF(left + markPx + gapPx, 0, box.width(), box.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// A press only arms the button and darkens it; mouseReleaseEvent decides whether it counts.
void RecordButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
}

void RecordButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only if the left button went down on this widget before.
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    update();
    // Letting go outside the button cancels the click. The pressed look is already cleared by
    // then, so it disappears either way.
    if (rect().contains(event->position().toPoint()))
        commands_->toggleRecord();
}

void RecordButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commands_->toggleRecord();
        return;
    }
    // Other keys go to the base class, which ignores them so that a parent can handle them.
    QWidget::keyPressEvent(event);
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
    setStyleSheet(fieldStyle());

    // The labels, fields and dot made without a parent get one when their layout joins the card's,
    // and the card's widget tree then deletes them.
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(title_, 1);
    liveDot_->setFixedSize(8, 8);
    // A radius of half the 8 px side turns the square into a round dot.
    liveDot_->setStyleSheet(QStringLiteral("background: #FF5364; border-radius: 4px;"));
    header->addWidget(liveDot_, 0, Qt::AlignVCenter);
    elapsed_->setFont(pixelFont(12, QFont::Bold));
    setTextColor(elapsed_, palette::red);
    header->addWidget(elapsed_);
    body()->addLayout(header);
    body()->addSpacing(12);

    // Entries start without text and carry the preset's number as data. applyTexts fills in the
    // names, so a new language needs no new list and keeps the selection.
    for (StreamPlatformPreset preset : streamPlatformPresets())
        platform_->addItem(QString(), int(preset));
    body()->addWidget(platform_);
    body()->addSpacing(10);

    body()->addWidget(urlCaption_);
    body()->addSpacing(4);
    url_->setPlaceholderText(QStringLiteral("rtmp://server/app"));
    body()->addWidget(url_);
    body()->addSpacing(10);
    body()->addWidget(keyCaption_);
    body()->addSpacing(4);
    // The echo mode changes only what is drawn; text() still returns the real key, which refresh
    // compares.
    key_->setEchoMode(QLineEdit::Password);
    body()->addWidget(key_);

    error_->setWordWrap(true);
    // Markup characters in a message are shown as they are and not interpreted as rich text.
    error_->setTextFormat(Qt::PlainText);
    error_->setFont(pixelFont(12));
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColor(error_, palette::red);
    body()->addSpacing(8);
    body()->addWidget(error_);
    body()->addSpacing(10);

    // A filled button with an icon glyph and a label side by side.
    toggle_->setCursor(Qt::PointingHandCursor);
    toggle_->setMinimumHeight(44);
    auto* buttonRow = new QHBoxLayout(toggle_);
    buttonRow->setContentsMargins(12, 0, 12, 0);
    buttonRow->setSpacing(8);
    buttonRow->addStretch(1);
    toggleIcon_->setFont(iconFont(18));
    toggleLabel_->setFont(pixelFont(14, QFont::Bold));
    // The labels lie on top of the button and let the mouse through, so its whole area reacts as
    // one.
    for (QLabel* label : {toggleIcon_, toggleLabel_}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextColor(label, 0xFFFFFFFF);
        buttonRow->addWidget(label);
    }
    buttonRow->addStretch(1);
    body()->addWidget(toggle_);
    body()->addSpacing(10);

    note_->setWordWrap(true);
    note_->setFont(pixelFont(11));
    setTextColor(note_, palette::white38);
    body()->addWidget(note_);

    // activated and textEdited come from the user's actions only, not from setCurrentIndex or
    // setText. What refresh writes into the widgets therefore does not return to the commands as a
    // new edit.
    connect(platform_, &QComboBox::activated, this,
        [this](int index) { commands_->setStreamPlatform(StreamPlatformPreset(platform_->itemData(index).toInt())); });
    connect(url_, &QLineEdit::textEdited, commands_, &BroadcastCommands::setLiveUrl);
    connect(key_, &QLineEdit::textEdited, commands_, &BroadcastCommands::setStreamKey);
    connect(toggle_, &QPushButton::clicked, commands_, &BroadcastCommands::toggleLive);
    connect(commands_, &BroadcastCommands::changed, this, &LiveCard::refresh);
    applyTexts();
    refresh();
}

void LiveCard::setLanguage(Language language)
{
    language_ = language;
    applyTexts();
    // Forgetting the shown state makes refresh write the button's label in the new language,
    // although live itself has not changed.
    shownLive_.reset();
    refresh();
}

void LiveCard::applyTexts()
{
    title_->setLabel(t(language_, QStringLiteral("Canli yayin"), QStringLiteral("Go Live")));
    // The name is looked up by the entry's data, so it does not depend on the row order.
    for (int i = 0; i < platform_->count(); ++i)
        platform_->setItemText(i, streamPlatformLabel(StreamPlatformPreset(platform_->itemData(i).toInt()), language_));
    urlCaption_->setText(t(language_, QStringLiteral("RTMP yayin URL"), QStringLiteral("RTMP ingest URL")));
    keyCaption_->setText(t(language_, QStringLiteral("Yayin anahtari"), QStringLiteral("Stream key")));
    key_->setPlaceholderText(
        t(language_, QStringLiteral("Yayin anahtarini yapistir"), QStringLiteral("Paste stream key")));
    note_->setText(
        t(language_, QStringLiteral("Twitch, DLive, TikTok Live RTMP ve tum custom RTMP adresleriyle calisir."),
            QStringLiteral("Works with Twitch, DLive, TikTok Live RTMP or any custom RTMP endpoint.")));
}

void LiveCard::refresh()
{
    const bool live = commands_->live();
    liveDot_->setVisible(live);
    elapsed_->setVisible(live);
    elapsed_->setText(liveClockText(commands_->liveElapsed()));

    // A preset that is not in the list gives -1, which leaves the picker without a selection.
    const int index = platform_->findData(int(commands_->streamPlatform()));
    if (index != platform_->currentIndex())
        platform_->setCurrentIndex(index);
    // Only a text that differs is replaced, so the cursor stays where the user types.
    if (url_->text() != commands_->liveUrl())
        url_->setText(commands_->liveUrl());
    if (key_->text() != commands_->streamKey())
        key_->setText(commands_->streamKey());

    const std::optional<QString>& error = commands_->liveError();
    // A message of nothing but blanks counts as no error; other messages are shown untrimmed.
    const bool showError = error && !error->trimmed().isEmpty();
    error_->setVisible(showError);
    error_->setText(showError ? *error : QString());

    // An empty optional differs from both true and false, so the first pass and the one after
    // setLanguage always enter. Later passes skip the costly style sheet until live flips.
    if (shownLive_ != live) {
        shownLive_ = live;
        toggleIcon_->setText(
            iconText(live ? QStringLiteral("stop_rounded") : QStringLiteral("wifi_tethering_rounded")));
        toggleLabel_->setText(live ? t(language_, QStringLiteral("Canli yayini durdur"), QStringLiteral("Stop Live"))
                                   : t(language_, QStringLiteral("Canli yayina basla"), QStringLiteral("Start Live")));
        const QString color = live ? QStringLiteral("#FF5364") : QStringLiteral("#2DA8FF");
        toggle_->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: none; border-radius: 12px; }"
                           "QPushButton:hover { background: %1; border: 1px solid rgba(255,255,255,0.35); }"
                           "QPushButton:pressed { background: %1; border: 2px solid rgba(0,0,0,0.25); }")
                .arg(color));
        // The button has no text of its own, only labels on top, so a screen reader needs the name
        // set here.
        toggle_->setAccessibleName(toggleLabel_->text());
    }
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
    // isHidden asks about the label's own flag, so the answer holds even while the card or window
    // is not on screen; isVisible would be false then.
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
    setStyleSheet(fieldStyle());
    body()->addWidget(title_);
    body()->addSpacing(12);
    body()->addWidget(picker_);
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QVariant value = picker_->itemData(index);
        // The "no audio" entry carries a null value and becomes nullopt; a device entry carries
        // its name.
        commands_->setSelectedAudioDevice(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    });
    connect(commands_, &BroadcastCommands::changed, this, &AudioCard::refresh);
    // Also builds the entries and runs the first refresh, so the constructor needs neither call
    // itself.
    setLanguage(Language::tr);
}

void AudioCard::setLanguage(Language language)
{
    language_ = language;
    title_->setLabel(t(language_, QStringLiteral("Ses girisi"), QStringLiteral("Audio input")));
    picker_->setPlaceholderText(t(language_, QStringLiteral("Cihaz yok"), QStringLiteral("No devices")));
    // The first entry's text depends on the language, so the list is made anew, and refresh then
    // restores the selection lost by clearing it.
    rebuildEntries();
    refresh();
}

void AudioCard::rebuildEntries()
{
    // Kept for the comparison in refresh. Callers must set the current entry afterwards, as
    // clear() drops it.
    shownDevices_ = commands_->audioDevices();
    picker_->clear();
    picker_->addItem(t(language_, QStringLiteral("Ses yok"), QStringLiteral("No audio")), QVariant());
    for (const QString& device : shownDevices_) {
        picker_->addItem(device, device);
        // The tooltip gives the full name where the picker has to shorten it.
        picker_->setItemData(picker_->count() - 1, device, Qt::ToolTipRole);
    }
}

void AudioCard::refresh()
{
    // The list is rebuilt only when it changes, so an open popup is not disturbed.
    if (shownDevices_ != commands_->audioDevices())
        rebuildEntries();
    const std::optional<QString>& selected = commands_->selectedAudioDevice();
    // With the devices Mic and Line, a selected Line gives row 2 and no selection gives row 0. A
    // selected device that has gone from the list leaves -1, and the placeholder shows.
    int index = -1;
    for (int i = 0; i < picker_->count(); ++i) {
        const QVariant value = picker_->itemData(i);
        // The null check keeps a selected empty name from matching the "no audio" entry, whose
        // value also converts to an empty string.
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
