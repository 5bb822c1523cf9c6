/*
 * Shows and edits the scale of the overlay and opens it. The scale itself lives in the state's
 * OverlaySwitch: slider and button only call into it, and overlayChanged brings the value back
 * through refresh(). Texts are set apart in retranslate(), so a language change leaves the values
 * alone.
 */
#include "ui/overlay/overlay_card.h"

#include "host/host_shell_state.h"
#include "ui/overlay/overlay_recording.h"
#include "ui/studio/studio_slider.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/widgets/glyph_button.h"
#include "ui/widgets/text_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace vorka {

// The card keeps only a reference to the state, which therefore has to outlive it.
OverlayCard::OverlayCard(HostShellState& state, QWidget* parent)
    : GlassCard(QMargins(16, 14, 16, 16), false, parent)
    , state_(state)
    , title_(new SectionLabel(QString(), QStringLiteral("picture_in_picture_alt_outlined")))
    , note_(new QLabel)
    , scaleCaption_(new QLabel)
    , slider_(new StudioSlider(OverlaySwitch::kMinScale, OverlaySwitch::kMaxScale))
    , percent_(new QLabel)
    , open_(new QPushButton)
    , openIcon_(new QLabel)
    , openLabel_(new QLabel)
{
    body()->addWidget(title_);
    body()->addSpacing(8);
    note_->setWordWrap(true);
    note_->setFont(pixelFont(12));
    setTextColor(note_, palette::white54);
    body()->addWidget(note_);
    body()->addSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    scaleCaption_->setFont(pixelFont(13));
    setTextColor(scaleCaption_, palette::white70);
    row->addWidget(scaleCaption_);
    slider_->setMinimumHeight(28);
    row->addWidget(slider_, 1);
    percent_->setFont(pixelFont(13, QFont::Bold));
    // Room for three digits is reserved up front, so the slider does not change width when the
    // number goes from two digits to three.
    percent_->setMinimumWidth(QFontMetrics(percent_->font()).horizontalAdvance(QStringLiteral("220%")));
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(percent_, palette::white);
    row->addWidget(percent_);
    body()->addLayout(row);
    body()->addSpacing(10);

    makeGlyphButton(open_, openIcon_, openLabel_, 42);
    openIcon_->setText(iconText(QStringLiteral("open_in_new_rounded")));
    body()->addWidget(open_);

    OverlaySwitch& overlay = state_.overlay();
    // The overlay is the context object of both lambdas, so they are disconnected when the object
    // they refer to is destroyed.
    connect(slider_, &StudioSlider::valueChanged, &overlay, [&overlay](double value) { overlay.setScale(value); });
    connect(open_, &QPushButton::clicked, &overlay, [&overlay] { overlay.enter(); });
    connect(&state_, &HostShellState::overlayChanged, this, &OverlayCard::refresh);
    // The scale is locked while a recording runs.
    connect(&state_.broadcast(), &BroadcastCommands::jobChanged, this, &OverlayCard::refresh);
    retranslate();
    refresh();
}

QString OverlayCard::percentText(double scale)
{
    // Rounded, not truncated: 1.15 * 100 is slightly below 115 in floating point and would
    // otherwise show as 114%.
    return QString::number(std::lround(scale * 100)) + QLatin1Char('%');
}

void OverlayCard::changeEvent(QEvent* event)
{
    // Qt sends this event to widgets when a translator is installed or removed.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    GlassCard::changeEvent(event);
}

void OverlayCard::retranslate()
{
    title_->setLabel(tr("Yuzer kamera"));
    note_->setText(tr("Kamerayi oyunun ustune sabitle. Her zaman ustte kalir."));
    scaleCaption_->setText(tr("Olcek"));
    openLabel_->setText(tr("Overlay modunu ac"));
    // The visible words sit in a separate label, so the button itself is given them as its
    // accessible name.
    open_->setAccessibleName(openLabel_->text());
}

void OverlayCard::refresh()
{
    const double scale = state_.overlay().scale();
    slider_->setValue(scale);
    percent_->setText(percentText(scale));
    // The scale is locked while a recording runs; opening the overlay never is.
    const bool locked = overlayRecording(state_).recording;
    // Enabled and locked should be opposites, so equal values mean the slider is out of step:
    // enabled while locked, or disabled while unlocked. Otherwise nothing is touched, since
    // refresh() also runs for mere scale changes.
    if (slider_->isEnabled() == locked) {
        slider_->setEnabled(!locked);
        slider_->setActiveColor(locked ? palette::color(palette::white30) : palette::color(palette::blue));
    }
}

}  // namespace vorka
