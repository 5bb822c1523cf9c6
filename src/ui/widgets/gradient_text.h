#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace vorka {

// The box of a line of text one font size tall (line height 1.0).
QSize tintedTextBox(const QString& text, const QFont& font);
// The text drawn white on that box and then tinted by the brush `fill` gives for the box:
// the glyphs take the brush's colours and keep their own coverage.
QImage renderTintedText(
    const QString& text, const QFont& font, const std::function<QBrush(const QRectF& box)>& fill, qreal dpr);

// Large centred text whose glyphs are tinted by the brand gradient laid over the text's
// own box. The line box is exactly as tall as the font size. Rendered once per change;
// when the widget is narrower than the text, the text is scaled down to fit.
class GradientText : public QWidget {
    Q_OBJECT
public:
    explicit GradientText(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setTextFont(const QFont& font);
    QFont textFont() const { return font_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize textBox() const;
    void invalidate();

    QString text_;
    QFont font_;
    QPixmap rendered_;
};

}  // namespace vorka
