/*
 * Paints a rounded logo picture with a letter-spaced caption below it. Both are rendered once into
 * a pixmap at the screen's pixel density, and later paints just copy that pixmap. A resize or a
 * language change empties it, and the next paint renders it anew. The height is fixed by the
 * constants and the caption font, while the width may vary and decides how the picture is cropped.
 */
#include "ui/sidebar/logo_banner.h"

#include "ui/theme/cached_picture.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/widgets/text_style.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace vorka {

namespace {
constexpr int kBannerHeight = 74;
constexpr int kBannerRadius = 14;
constexpr int kCaptionGap = 8;

const QString& bannerPath()
{
    // The initialiser runs once, on first use, so the resources are registered before anyone can
    // open the path.
    static const QString path = [] {
        registerResources();
        return QStringLiteral(":/images/logo_banner.png");
    }();
    return path;
}

// Read from the file's header: the decoded picture (1.4 MB) is only needed while the
// banner is rendered.
QSize bannerImageSize()
{
    static const QSize size = QImageReader(bannerPath()).size();
    return size;
}
}  // namespace

LogoBanner::LogoBanner(QWidget* parent)
    : QWidget(parent)
{
    // Qt then does not fill the background, so the parent shows through around the rounded corners
    // and behind the caption.
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString LogoBanner::caption()
{
    return tr("MASAUSTU  SUNUCU");
}

QFont LogoBanner::captionFont()
{
    QFont font = pixelFont(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3.0);
    return font;
}

void LogoBanner::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The caption is part of the cached pixmap, so update() alone would paint the old language
        // again.
        rendered_ = QPixmap();
        update();
    }
    QWidget::changeEvent(event);
}

QSize LogoBanner::sizeHint() const
{
    const int height = kBannerHeight + kCaptionGap + QFontMetrics(captionFont()).height();
    const QSize image = bannerImageSize();
    // Width at which the whole picture fits the banner height: a 1000 x 200 image gives 74 * 1000
    // / 200 = 370. qMax keeps a zero height from dividing by zero.
    return {kBannerHeight * image.width() / qMax(1, image.height()), height};
}

QSize LogoBanner::minimumSizeHint() const
{
    // The banner may become narrower than its hint; painting then crops the picture on the right.
    return {kBannerHeight, sizeHint().height()};
}

void LogoBanner::resizeEvent(QResizeEvent* event)
{
    rendered_ = QPixmap();
    QWidget::resizeEvent(event);
}

void LogoBanner::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    if (!cacheFits(rendered_, dpr)) {
        // The pixmap is sized in device pixels, so 300 x 96 at ratio 1.5 becomes 450 x 144.
        // Setting the ratio on it lets the painting below use logical coordinates.
        rendered_ = QPixmap((QSizeF(size()) * dpr).toSize());
        rendered_.setDevicePixelRatio(dpr);
        rendered_.fill(Qt::transparent);
        QPainter p(&rendered_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF frame(0, 0, width(), kBannerHeight);
        const QImage image(bannerPath());
        if (!image.isNull()) {
            // Cover the frame, keeping the image's left edge and its vertical middle.
            const qreal scale = qMax(frame.width() / image.width(), frame.height() / image.height());
            // For a 1000 x 200 image in a 300 px wide frame the scale is max(0.3, 0.37) = 0.37, so
            // 370 x 74 is shown and 70 px fall outside on the right.
            const QSizeF shown = QSizeF(image.size()) * scale;
            const QImage scaled = image.scaled((shown * dpr).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QPainterPath clip;
            clip.addRoundedRect(frame, kBannerRadius, kBannerRadius);
            p.setClipPath(clip);
            // At 500 px wide the same image is shown as 500 x 100, so y is (74 - 100) / 2 = -13
            // and 13 px are cut at the top and the bottom.
            p.drawImage(QRectF(QPointF(0, (frame.height() - shown.height()) / 2), shown), scaled);
            // The caption starts at y 82, below the frame, and would be clipped away otherwise.
            p.setClipping(false);
        }
        p.setFont(captionFont());
        p.setPen(palette::color(palette::white38));
        const QRectF captionBox(2, kBannerHeight + kCaptionGap, width() - 2, height() - kBannerHeight - kCaptionGap);
        p.drawText(captionBox, Qt::AlignLeft | Qt::AlignTop, caption());
    }
    QPainter p(this);
    p.drawPixmap(0, 0, rendered_);
}

}  // namespace vorka
