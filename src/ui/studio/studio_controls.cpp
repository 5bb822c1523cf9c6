/*
 * Lets the user edit the studio settings and shows the current ones. The controls' handlers only
 * call the StudioEditor; new settings arrive through setStudio, which stores them in studio_ and
 * has showValues update the controls. Chips are found by position, filters in the order of
 * camFilters() and backdrops in the order of kBackdrops, so those lists must keep their order and
 * length while the widget lives. Captions are filled by retranslate, and scrolling a row to its
 * selected chip is queued rather than done at once.
 */
#include "ui/studio/studio_controls.h"

#include "core/filters.h"
#include "ui/studio/chip_tile.h"
#include "ui/studio/flow_layout.h"
#include "ui/studio/studio_slider.h"
#include "ui/studio/studio_switch.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/widgets/tab_order.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <array>
#include <cmath>

namespace vorka {

namespace {

struct BackdropInfo {
    BgTreatment value;
    // Stays as untranslated source text, so retranslate can look it up again with tr() after a
    // language change.
    const char* label;
    const char* icon;
};

// The order here is also the order of the chips in the row and in backdropChips_. The array's
// count has to match the entries: a larger one would leave rows with null texts at the end.
constexpr std::array<BackdropInfo, 7> kBackdrops = {{
    {BgTreatment::off, QT_TRANSLATE_NOOP("vorka::StudioControls", "Kapali"), "block"},
    {BgTreatment::gradient, QT_TRANSLATE_NOOP("vorka::StudioControls", "Gecis"), "gradient"},
    {BgTreatment::aurora, QT_TRANSLATE_NOOP("vorka::StudioControls", "Aurora"), "blur_on"},
    {BgTreatment::solid, QT_TRANSLATE_NOOP("vorka::StudioControls", "Duz"), "circle"},
    {BgTreatment::frameA, QT_TRANSLATE_NOOP("vorka::StudioControls", "Halo"), "radio_button_checked"},
    {BgTreatment::frameB, QT_TRANSLATE_NOOP("vorka::StudioControls", "Grid"), "grid_4x4"},
    {BgTreatment::studio, QT_TRANSLATE_NOOP("vorka::StudioControls", "Studyo"), "light_mode_outlined"},
}};

QLabel* smallDimLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setPixelSize(11);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, palette::color(palette::white54));
    label->setPalette(pal);
    return label;
}

// An action chip in the theme's look; Tab reaches it, a click does not focus it, so
// its focus ring shows only for the keyboard.
QPushButton* presetChip(QWidget* parent)
{
    auto* chip = new QPushButton(parent);
    chip->setProperty("presetChip", true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFocusPolicy(Qt::TabFocus);
    chip->setFixedHeight(30);
    return chip;
}

// Checks the one chip of an exclusive row, or none (a value no chip stands for). As in a
// radio group, Tab enters the row at its selected chip (else its first) and the arrow
// keys move along it.
void selectChip(QButtonGroup* group, QAbstractButton* chip)
{
    if (chip) {
        chip->setChecked(true);
    } else if (QAbstractButton* checked = group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one call and then restored.
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
    // One button is left as the row's Tab stop and the others take focus by click only. The
    // fallback to the first button requires a group that is not empty.
    QAbstractButton* stop = chip ? chip : group->buttons().constFirst();
    for (QAbstractButton* button : group->buttons())
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace

StudioControls::StudioControls(StudioEditor& editor, QWidget* parent)
    : GlassCard(QMargins(16, 12, 16, 12), false, parent)
    , editor_(editor)
    , filtersCaption_(new SectionLabel(QString(), QStringLiteral("auto_awesome"), this))
    , backdropCaption_(new SectionLabel(QString(), QStringLiteral("now_wallpaper"), this))
{
    for (const CamFilter& filter : camFilters()) {
        auto* chip = new ChipTile(filter.label, filter.icon);
        // The lambda outlives this loop, so it captures a string of its own rather than the loop's
        // filter.
        const QString id = filter.id;
        connect(chip, &ChipTile::tapped, this, [this, id] { editor_.setFilterId(id); });
        filterChips_.append(chip);
    }
    for (const BackdropInfo& info : kBackdrops) {
        auto* chip = new ChipTile(tr(info.label), QString::fromLatin1(info.icon));
        const BgTreatment value = info.value;
        connect(chip, &ChipTile::tapped, this, [this, value] { editor_.setBgTreatment(value); });
        backdropChips_.append(chip);
    }
    filterGroup_ = new QButtonGroup(this);
    backdropGroup_ = new QButtonGroup(this);
    filterRow_ = chipRow(filterChips_, filterGroup_);
    backdropRow_ = chipRow(backdropChips_, backdropGroup_);

    auto* header = new QWidget(this);
    header_ = new QGridLayout(header);
    header_->setContentsMargins(0, 0, 0, 0);
    header_->setHorizontalSpacing(16);
    header_->setVerticalSpacing(4);
    body()->addWidget(header);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, palette::color(palette::white10));
    divider->setPalette(dividerPalette);
    body()->addSpacing(8);
    body()->addWidget(divider);
    body()->addSpacing(10);

    auto* row = new QWidget(this);
    auto* flow = new FlowLayout(row, 10, 8);
    bgRemove_ = new StudioSwitch(QString(), QStringLiteral("auto_fix_high"), row);
    mirror_ = new StudioSwitch(QString(), QStringLiteral("flip"), row);
    thirds_ = new StudioSwitch(QString(), QStringLiteral("grid_on_rounded"), row);
    greenPreset_ = presetChip(row);
    bluePreset_ = presetChip(row);
    // The sliders start without a parent; labelled() adds each to a layout, which gives it one.
    hue_ = new StudioSlider(0, 360);
    strength_ = new StudioSlider(0, 1);
    corner_ = new StudioSlider(0, 60);
    hueItem_ = labelled(hueCaption_, hue_);
    strengthItem_ = labelled(strengthCaption_, strength_);
    QWidget* cornerItem = labelled(cornerCaption_, corner_);
    // The casts give the braced list a single element type, which the loop needs. The order is the
    // order in which the flow layout receives the controls.
    for (QWidget* w : {static_cast<QWidget*>(bgRemove_), static_cast<QWidget*>(mirror_), static_cast<QWidget*>(thirds_),
             static_cast<QWidget*>(greenPreset_), static_cast<QWidget*>(bluePreset_), hueItem_, strengthItem_,
             cornerItem})
        flow->addWidget(w);
    body()->addWidget(row);

    tip_ = smallDimLabel(this);
    tip_->setWordWrap(true);
    body()->addSpacing(8);
    body()->addWidget(tip_);

    connect(bgRemove_, &StudioSwitch::changed, this, [this](bool on) { editor_.setBgRemove(on); });
    connect(mirror_, &StudioSwitch::changed, this, [this](bool on) { editor_.setMirror(on); });
    connect(thirds_, &StudioSwitch::changed, this, [this](bool on) { editor_.setRuleOfThirds(on); });
    // A preset is two separate editor calls, so for a moment the editor holds the new hue with the
    // old strength. The hues are degrees on the same 0 to 360 scale as the slider, 120 being green
    // and 220 a blue.
    connect(greenPreset_, &QPushButton::clicked, this, [this] {
        editor_.setChromaHue(120);
        editor_.setChromaStrength(0.58);
    });
    connect(bluePreset_, &QPushButton::clicked, this, [this] {
        editor_.setChromaHue(220);
        editor_.setChromaStrength(0.56);
    });
    connect(hue_, &StudioSlider::valueChanged, this, [this](double v) { editor_.setChromaHue(v); });
    connect(strength_, &StudioSlider::valueChanged, this, [this](double v) { editor_.setChromaStrength(v); });
    connect(corner_, &StudioSlider::valueChanged, this, [this](double v) { editor_.setCornerRadius(v); });

    // This chain is written by hand to follow the controls as they are laid out, so a control
    // added to the flow needs a place here too.
    QList<QWidget*> tabOrder(filterChips_.begin(), filterChips_.end());
    tabOrder.append(QList<QWidget*>(backdropChips_.begin(), backdropChips_.end()));
    tabOrder << bgRemove_ << mirror_ << thirds_ << greenPreset_ << bluePreset_ << hue_ << strength_ << corner_;
    setTabOrderChain(tabOrder);

    // These three use the widgets built above and so come last: the header is arranged, the
    // captions created with empty strings get their texts, and the controls take the values of the
    // initial studio_.
    arrangeHeader();
    retranslate();
    showValues();
}

// Puts the chips side by side in a strip inside a horizontal scroll area and makes them exclusive
// through the group. The strip is created without a parent because setWidget passes its ownership
// to the area.
QScrollArea* StudioControls::chipRow(const QList<ChipTile*>& chips, QButtonGroup* group)
{
    auto* strip = new QWidget;
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);  // the tiles' glow room spaces them
    group->setExclusive(true);
    for (ChipTile* chip : chips) {
        layout->addWidget(chip);
        group->addButton(chip);
        chip->installEventFilter(this);  // a chip that takes the focus scrolls into view
    }
    layout->addStretch();
    auto* area = new QScrollArea(this);
    area->setWidget(strip);
    // Lets the strip grow to the viewport's width, where the trailing stretch takes up the spare
    // room and keeps the chips at the left. If the chips need more than that width, the strip
    // stays wider and the row scrolls.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(kRowHeight);
    area->viewport()->setAutoFillBackground(false);
    area->setProperty("chipRow", true);  // its thin scroll bar comes from the theme
    area->setFocusPolicy(Qt::NoFocus);   // Tab stops at the chips; the row scrolls to them
    // Has to come after setWidget, which switches background filling on for the widget it is
    // given.
    strip->setAutoFillBackground(false);
    return area;
}

// Pairs a control with a dim caption in a new widget, so that both can be shown, hidden and
// wrapped as one. The caption pointer is passed by reference because the label is created here and
// stored in the caller's member; its text comes later from retranslate.
QWidget* StudioControls::labelled(QLabel*& caption, QWidget* control)
{
    auto* item = new QWidget;
    auto* layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    caption = smallDimLabel(item);
    layout->addWidget(caption);
    layout->addWidget(control);
    return item;
}

void StudioControls::arrangeHeader()
{
    // Removing a widget from the layout neither deletes nor hides it, so the same four can be
    // added again at new cells. On the first call none of them is in the layout yet and the loop
    // has no effect.
    for (QWidget* w : {static_cast<QWidget*>(filtersCaption_), static_cast<QWidget*>(backdropCaption_),
             static_cast<QWidget*>(filterRow_), static_cast<QWidget*>(backdropRow_)})
        header_->removeWidget(w);
    // Compact stacks each caption above its row in a single column; otherwise filters and
    // backdrops stand side by side with the captions in the first grid row.
    if (compact_) {
        header_->addWidget(filtersCaption_, 0, 0, Qt::AlignLeft);
        header_->addWidget(filterRow_, 1, 0);
        header_->addWidget(backdropCaption_, 2, 0, Qt::AlignLeft);
        header_->addWidget(backdropRow_, 3, 0);
        // Column 1 is empty in this arrangement, but a stretch of 1 left from the wide one would
        // still claim half of the width.
        header_->setColumnStretch(1, 0);
    } else {
        header_->addWidget(filtersCaption_, 0, 0, Qt::AlignLeft);
        header_->addWidget(backdropCaption_, 0, 1, Qt::AlignRight);
        header_->addWidget(filterRow_, 1, 0);
        header_->addWidget(backdropRow_, 1, 1);
        header_->setColumnStretch(0, 1);
        header_->setColumnStretch(1, 1);
    }
    const int sliderWidth = compact_ ? 170 : 130;
    for (StudioSlider* slider : {hue_, strength_, corner_})
        slider->setTrackWidth(sliderWidth);
}

void StudioControls::setCompact(bool compact)
{
    // The constructor has already arranged the header for the starting value, so an unchanged flag
    // needs no work.
    if (compact == compact_)
        return;
    compact_ = compact;
    arrangeHeader();
}

void StudioControls::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QString StudioControls::tipText() const
{
    return tr("Ipucu: Arkaplan silme yesil/mavi fon ve dusuk guc degerlerinde en iyi sonucu verir.");
}

void StudioControls::retranslate()
{
    filtersCaption_->setLabel(tr("Filtreler"));
    backdropCaption_->setLabel(tr("Arkaplan"));
    // A little room beyond the caption's own size hint, which is exact and makes it elide
    // its last letters.
    for (SectionLabel* caption : {filtersCaption_, backdropCaption_})
        caption->setMinimumWidth(caption->sizeHint().width() + 6);
    for (std::size_t i = 0; i < camFilters().size(); ++i)
        filterChips_[int(i)]->setLabel(filterDisplayName(camFilters()[i]));
    for (std::size_t i = 0; i < kBackdrops.size(); ++i)
        backdropChips_[int(i)]->setLabel(tr(kBackdrops[i].label));
    bgRemove_->setLabel(tr("Arkaplan sil"));
    mirror_->setLabel(tr("Ayna"));
    thirds_->setLabel(tr("Uc bolge kilavuzu"));
    greenPreset_->setText(tr("Yesil preset"));
    bluePreset_->setText(tr("Mavi preset"));
    // One string serves as both the visible caption and the slider's accessible name, so a screen
    // reader announces the word that is on screen.
    const auto caption = [](QLabel* label, StudioSlider* slider, const QString& text) {
        label->setText(text);
        slider->setAccessibleName(text);
    };
    caption(hueCaption_, hue_, tr("Renk tonu"));
    caption(strengthCaption_, strength_, tr("Guc"));
    caption(cornerCaption_, corner_, tr("Kose yaricapi"));
    tip_->setText(tipText());
}

void StudioControls::setStudio(const StudioSettings& studio)
{
    // Nothing is lost if the first call brings the default settings, since the constructor has
    // already shown them.
    if (studio == studio_)
        return;
    // Only a new selection scrolls a row: a user browsing the chips keeps their place.
    const bool selectionMoved = studio.filterId != studio_.filterId || studio.bgTreatment != studio_.bgTreatment;
    // Replaced only after selectionMoved has been worked out, because that comparison needs the
    // old values.
    studio_ = studio;
    showValues();
    if (selectionMoved)
        revealSelectedChips();
}

// A selection made while the card was hidden may have been scrolled to before the row had its
// final size, so each show repeats it.
void StudioControls::showEvent(QShowEvent* event)
{
    GlassCard::showEvent(event);
    revealSelectedChips();
}

void StudioControls::resizeEvent(QResizeEvent* event)
{
    GlassCard::resizeEvent(event);
    // Only a new width changes what a row can show; the height follows the switches.
    if (event->oldSize().width() != event->size().width())
        revealSelectedChips();
}

bool StudioControls::eventFilter(QObject* watched, QEvent* event)
{
    // Just a FocusIn event may be cast to QFocusEvent here; for other types the pointer stays null
    // and the event goes straight to the base class.
    const auto* focus = event->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(event) : nullptr;
    // Limited to the Tab reasons, so that a mouse click does not shift the row under the pointer.
    if (focus && (focus->reason() == Qt::TabFocusReason || focus->reason() == Qt::BacktabFocusReason)) {
        // The cast relies on chipRow installing this filter on chips. A chip that is not a filter
        // chip is taken to belong to the backdrop row.
        auto* chip = static_cast<ChipTile*>(watched);
        (filterChips_.contains(chip) ? filterRow_ : backdropRow_)->ensureWidgetVisible(chip, 0, 0);
    }
    return GlassCard::eventFilter(watched, event);
}

void StudioControls::revealSelectedChips()
{
    // Queued so that it runs after the current handler has returned, not in the middle of a show
    // or resize when chips may still have their old places. The selection is read when the call
    // runs, so several pending calls all reveal the latest one. With this as the context object, a
    // call still pending when the card is destroyed is dropped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            auto reveal = [](QScrollArea* row, const QList<ChipTile*>& chips) {
                for (ChipTile* chip : chips) {
                    // Zero margins scroll no further than needed, so a chip already in full view
                    // leaves the row where it is.
                    if (chip->isSelected())
                        row->ensureWidgetVisible(chip, 0, 0);
                }
            };
            reveal(filterRow_, filterChips_);
            reveal(backdropRow_, backdropChips_);
        },
        Qt::QueuedConnection);
}

void StudioControls::showValues()
{
    // Stays null if no filter has the stored id, and selectChip then clears the row instead of
    // leaving the previous chip checked.
    ChipTile* filterChip = nullptr;
    for (std::size_t i = 0; i < camFilters().size(); ++i) {
        if (camFilters()[i].id == studio_.filterId)
            filterChip = filterChips_[int(i)];
    }
    selectChip(filterGroup_, filterChip);
    ChipTile* backdropChip = nullptr;
    for (std::size_t i = 0; i < kBackdrops.size(); ++i) {
        if (kBackdrops[i].value == studio_.bgTreatment)
            backdropChip = backdropChips_[int(i)];
    }
    selectChip(backdropGroup_, backdropChip);
    bgRemove_->setValue(studio_.bgRemove);
    mirror_->setValue(studio_.mirror);
    thirds_->setValue(studio_.ruleOfThirds);
    // The presets and the key's sliders show only while removal is on; their values stay.
    greenPreset_->setVisible(studio_.bgRemove);
    bluePreset_->setVisible(studio_.bgRemove);
    hueItem_->setVisible(studio_.bgRemove);
    strengthItem_->setVisible(studio_.bgRemove);
    hue_->setValue(studio_.chromaHue);
    strength_->setValue(studio_.chromaStrength);
    corner_->setValue(studio_.cornerRadius);
    // The hue slider's active track shows the pure colour of its hue.
    const double hue = std::fmod(std::fmod(studio_.chromaHue, 360.0) + 360.0, 360.0);
    // The two fmod steps above bring a finite hue into 0 up to but not including 360, so the
    // quotient fits the 0 to 1 range of fromHsvF. For example, -30 becomes 330 and then about
    // 0.917, while the slider's top value of 360 becomes 0, which is the same red.
    hue_->setActiveColor(QColor::fromHsvF(float(hue / 360.0), 1, 1));
}

}  // namespace vorka
