/*
 * Renders a line of text as a mask, colours it with a brush, and shows the result in a widget. The
 * free functions measure and render; GradientText keeps their image as a pixmap, which
 * invalidate() drops when the text or font changes and paintEvent() rebuilds on demand. Measuring
 * and rendering share tintedTextBox(), so layout and picture agree on the size.
 */
#include "ui/widgets/gradient_text.h"

#include "ui/theme/cached_picture.h"
#include "ui/theme/palette.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vorka {

QSize tintedTextBox(const QString& text, const QFont& font)
{
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() returns
    // -1.
    const int lineHeight = QFontInfo(font).pixelSize();
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    return {int(std::ceil(advance)), lineHeight};
}

QImage renderTintedText(
    const QString& text, const QFont& font, const std::function<QBrush(const QRectF& box)>& fill, qreal dpr)
{
    const QSize box = tintedTextBox(text, font);
    QImage image(QSizeF(QSizeF(box) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    if (box.isEmpty())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    // Ascent and descent shrink in proportion so that together they fill the line box.
    const QFontMetricsF fm(font);
    // With an ascent of 30, a descent of 10 and a box 32 high, the baseline lies at 30 * 32 / 40 =
    // 24.
    const qreal baseline = fm.ascent() * box.height() / (fm.ascent() + fm.descent());
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QPointF(0, baseline), text);
    // SourceIn multiplies the brush by the alpha already in the image, so colour lands only where
    // glyphs were drawn; the text must come first.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    const QRectF boxF(QPointF(0, 0), QSizeF(box));
    p.fillRect(boxF, fill(boxF));
    return image;
}

GradientText::GradientText(QWidget* parent)
    : QWidget(parent)
    , font_(font())
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GradientText::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    invalidate();
}

void GradientText::setTextFont(const QFont& font)
{
    font_ = font;
    invalidate();
}

void GradientText::invalidate()
{
    rendered_ = QPixmap();
    updateGeometry();
    update();
}

QSize GradientText::textBox() const
{
    return tintedTextBox(text_, font_);
}

QSize GradientText::sizeHint() const
{
    return textBox();
}

QSize GradientText::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze the widget below the text's width; paintEvent()
    // then scales the text.
    return {0, textBox().height()};
}

void GradientText::paintEvent(QPaintEvent*)
{
    const QSize box = textBox();
    if (box.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    if (!cacheFits(rendered_, dpr))
        rendered_ = QPixmap::fromImage(renderTintedText(text_, font_, &palette::brandGradient, dpr));
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Never above 1: a 300 x 40 text in a widget 150 wide is drawn at 150 x 20, while a wider
    // widget only centres it.
    const qreal scale = qMin(1.0, qreal(width()) / box.width());
    const QSizeF shown = QSizeF(box) * scale;
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    p.drawPixmap(target, rendered_, QRectF(rendered_.rect()));
}

}  // namespace vorka
