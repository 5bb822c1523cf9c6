#include "ui/widgets/toast.h"

#include "ui/theme/animation.h"
#include "ui/theme/palette.h"
#include "ui/widgets/text_style.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vorka {

namespace {

constexpr int kPadXPx = 18;
constexpr int kPadYPx = 13;
constexpr int kMaxWidthPx = 560;
constexpr int kSlidePx = 12;
constexpr qreal kRadius = 10;
constexpr int kTextPx = 14;

}  // namespace

Toast* Toast::showMessage(QWidget* anchor, const QString& message, std::optional<QRgb> background)
{
    QWidget* window = anchor->window();
    if (Toast* shown = current(window))
        delete shown;
    auto* toast = new Toast(window, message, background.value_or(palette::surface));
    toast->show();
    toast->raise();
    toast->fade_.setStartValue(0.0);
    toast->fade_.setEndValue(1.0);
    toast->fade_.setDuration(scaledDurationMs(kFadeMs));
    toast->fade_.start();
    toast->stay_.start(kShownMs);
    return toast;
}

Toast* Toast::current(const QWidget* anchor)
{
    for (Toast* toast : anchor->window()->findChildren<Toast*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!toast->property("dismissing").toBool())
            return toast;
    }
    return nullptr;
}

Toast::Toast(QWidget* window, QString message, QRgb background)
    : QWidget(window)
    , message_(std::move(message))
    , background_(background)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(message_);
    setFont(pixelFont(kTextPx));
    fade_.setEasingCurve(easeOutCubic());
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toDouble();
        update();
    });
    connect(&fade_, &QVariantAnimation::finished, this, [this] {
        shown_ = fade_.endValue().toDouble();
        if (shown_ == 0)
            deleteLater();
        update();
    });
    stay_.setSingleShot(true);
    connect(&stay_, &QTimer::timeout, this, &Toast::dismiss);
    window->installEventFilter(this);
    place();
}

void Toast::dismiss()
{
    setProperty("dismissing", true);
    fade_.stop();
    fade_.setStartValue(shown_);
    fade_.setEndValue(0.0);
    fade_.setDuration(scaledDurationMs(kFadeMs));
    fade_.start();
}

void Toast::place()
{
    const QWidget* window = parentWidget();
    const QFontMetrics fm(font());
    const int maxText = qMin(kMaxWidthPx, window->width() - 48) - 2 * kPadXPx;
    const QRect text = fm.boundingRect(QRect(0, 0, qMax(80, maxText), 1000), Qt::TextWordWrap, message_);
    // A few pixels of slack so the measured line never wraps when it is drawn.
    const QSize size(text.width() + 2 * kPadXPx + 4, text.height() + 2 * kPadYPx);
    setGeometry(QRect(
        QPoint((window->width() - size.width()) / 2, window->height() - kBottomMarginPx - size.height() - kSlidePx),
        QSize(size.width(), size.height() + kSlidePx)));
}

bool Toast::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        raise();
    return QWidget::eventFilter(watched, event);
}

void Toast::paintEvent(QPaintEvent*)
{
    if (shown_ <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(qBound(0.0, shown_, 1.0));
    // It rises the last few pixels into place while it fades in.
    const QRectF bar(0.5, (1 - shown_) * kSlidePx + 0.5, width() - 1, height() - kSlidePx - 1);
    QPainterPath shape;
    shape.addRoundedRect(bar, kRadius, kRadius);
    p.fillPath(shape, palette::color(background_));
    p.setPen(QPen(palette::color(palette::hairline), 1));
    p.drawPath(shape);
    p.setPen(Qt::white);
    p.drawText(bar.adjusted(kPadXPx, kPadYPx, -kPadXPx, -kPadYPx), Qt::AlignCenter | Qt::TextWordWrap, message_);
}

}  // namespace vorka
