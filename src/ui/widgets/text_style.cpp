#include "ui/widgets/text_style.h"

#include "ui/theme/icons.h"
#include "ui/theme/palette.h"

#include <QLabel>
#include <QToolButton>

#include <QWidget>

namespace vorka {

QFont pixelFont(int px, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(px);
    font.setWeight(weight);
    return font;
}

void setTextColor(QWidget* widget, QRgb argb)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, palette::color(argb));
    widget->setPalette(pal);
}

QLabel* materialIconLabel(const QString& name, int px, QRgb argb)
{
    auto* label = new QLabel(iconText(name));
    label->setFont(iconFont(px));
    label->setFixedSize(px, px);
    label->setAlignment(Qt::AlignCenter);
    setTextColor(label, argb);
    return label;
}

QToolButton* iconButton(const QString& name, int px, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setProperty("iconButton", true);
    button->setText(iconText(name));
    button->setFont(iconFont(px));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    // The ligature's plain text is far wider than the glyph it draws.
    button->setFixedSize(px + 16, px + 16);
    return button;
}

}  // namespace vorka
