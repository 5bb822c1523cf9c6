#include "ui/widgets/text_style.h"

#include "ui/theme/palette.h"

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

}  // namespace vorka
