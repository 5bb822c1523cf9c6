/*
 * Builds a button from three child labels in a row and leaves the button's own text empty, so its
 * size hints come from the layout. Changes to the label, the keys or the keycap's visibility
 * invalidate that layout and call updateGeometry, which lets the surrounding layout give the chip
 * its new width. The keycap is visible only while it is wanted and has text, a rule that setKeys
 * and setKeycapShown both apply.
 */
#include "ui/shell/action_chip.h"

#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/text_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace vorka {

namespace {

constexpr int kChipHeightPx = 38;
constexpr int kIconPx = 18;

}  // namespace

ActionChip::ActionChip(const QString& icon, QWidget* parent)
    : QPushButton(parent)
    , icon_(new QLabel)
    , label_(new QLabel)
    , keycap_(new QLabel)
{
    setProperty("actionChip", true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);  // a click gives no focus ring, Tab does
    setFixedHeight(kChipHeightPx);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(8);
    icon_->setFont(iconFont(kIconPx));
    setIcon(icon);
    QFont labelFont = pixelFont(13, QFont::Bold);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label_->setFont(labelFont);
    keycap_->setFont(pixelFont(11, QFont::DemiBold));
    keycap_->setProperty("keycap", true);
    keycap_->setAlignment(Qt::AlignCenter);
    keycap_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    keycap_->hide();
    for (QLabel* part : {icon_, label_, keycap_}) {
        // The labels cover much of the chip; presses on them must reach the button underneath.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part, 0, Qt::AlignVCenter);
    }
    setTextColor(label_, palette::white);
}

QSize ActionChip::sizeHint() const
{
    // The parts in the row decide the width, not the button's own (empty) text.
    return {layout()->sizeHint().width(), kChipHeightPx};
}

QSize ActionChip::minimumSizeHint() const
{
    return sizeHint();
}

void ActionChip::setIcon(const QString& icon)
{
    icon_->setText(iconText(icon));
}

void ActionChip::setLabel(const QString& label)
{
    // isHidden reads the label's own flag rather than whether it is on screen, so the comparison
    // also works while the chip's parent is hidden.
    if (label == label_->text() && label_->isHidden() == label.isEmpty())
        return;
    label_->setText(label);
    label_->setVisible(!label.isEmpty());
    layout()->invalidate();
    updateGeometry();
}

QString ActionChip::label() const
{
    return label_->text();
}

void ActionChip::setKeys(const QString& keys)
{
    keycap_->setText(keys);
    // Keys set while the keycap is switched off are kept as its text and appear once it is
    // switched on.
    keycap_->setVisible(keycapWanted_ && !keys.isEmpty());
    layout()->invalidate();
    updateGeometry();
}

void ActionChip::setKeycapShown(bool shown)
{
    keycapWanted_ = shown;
    keycap_->setVisible(shown && !keycap_->text().isEmpty());
    layout()->invalidate();
    updateGeometry();
}

QString ActionChip::keysText() const
{
    return keycap_->text();
}

bool ActionChip::keycapShown() const
{
    // Tells whether the keycap is meant to show, even when the chip itself is not on screen.
    return !keycap_->isHidden();
}

void ActionChip::setActive(bool active)
{
    setLookProperty(this, "active", active);
    // The keycap's look follows the chip's.
    keycap_->style()->unpolish(keycap_);
    // Changing the chip's property does not by itself make the style work out the child's rules
    // again; removing and applying the style does.
    keycap_->style()->polish(keycap_);
}

}  // namespace vorka
