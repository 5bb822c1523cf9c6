/*
 * Builds the combo boxes for the dark cards and marks fields with the property that gives them the
 * theme's look.
 */
#include "ui/sidebar/card_fields.h"

#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/vorka_theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>

namespace vorka {

namespace {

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
        // The chevron is centred in a 24 px box that ends 6 px before the right edge: at width 200
        // it starts at x 170. It is drawn after the base class has painted, so it lies on top.
        p.drawText(QRect(width() - 30, 0, 24, height()), Qt::AlignCenter, iconText(QStringLiteral("expand_more")));
    }
};

}  // namespace

void markCardField(QWidget* field)
{
    setLookProperty(field, "cardField", true);
}

QComboBox* makePicker(QWidget* parent)
{
    auto* combo = new Picker(parent);
    markCardField(combo);
    // The width follows the minimum length below and not the longest entry, so a long name cannot
    // widen the card.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    combo->view()->setTextElideMode(Qt::ElideRight);
    combo->setCursor(Qt::PointingHandCursor);
    return combo;
}

}  // namespace vorka
