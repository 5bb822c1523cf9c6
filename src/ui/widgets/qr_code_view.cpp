#include "ui/widgets/qr_code_view.h"

#include "ui/theme/palette.h"

#include <QPainter>

#include <cmath>

namespace vorka {

namespace {
constexpr qreal kTileRadiusPx = 8;
}  // namespace

QrCodeView::QrCodeView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QrCodeView::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    const QrMatrix matrix = QrMatrix::encode(text.toUtf8());
    if (matrix.size() != matrix_.size())
        updateGeometry();
    matrix_ = matrix;
    update();
}

QSize QrCodeView::sizeHint() const
{
    const int side = (matrix_.size() + 2 * QrMatrix::kQuietZoneModules) * kModulePx;
    return {side, side};
}

void QrCodeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int sideLogical = qMin(width(), height());
    const QRectF tile((width() - sideLogical) / 2.0, (height() - sideLogical) / 2.0, sideLogical, sideLogical);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette::color(palette::qrPaper));
    p.drawRoundedRect(tile, kTileRadiusPx, kTileRadiusPx);
    if (matrix_.isNull())
        return;

    // From here on one unit is one device pixel of whatever the painter draws on, with the
    // widget's corner on a pixel corner: every module is a whole number of pixels wide.
    const qreal dpr = p.deviceTransform().m11() > 0 ? p.deviceTransform().m11() : 1.0;
    const QPointF corner = p.deviceTransform().map(QPointF(0, 0));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(1 / dpr, 1 / dpr);
    p.translate(std::round(corner.x()) - corner.x(), std::round(corner.y()) - corner.y());

    const int modules = matrix_.size();
    const int sidePx = int(std::floor(sideLogical * dpr));
    const int modulePx = sidePx / (modules + 2 * QrMatrix::kQuietZoneModules);
    if (modulePx < 1)
        return;  // too small to be read; the blank tile says so
    const int originX = int(std::round(tile.x() * dpr)) + (sidePx - modules * modulePx) / 2;
    const int originY = int(std::round(tile.y() * dpr)) + (sidePx - modules * modulePx) / 2;
    const QColor ink = palette::color(palette::qrInk);
    for (int y = 0; y < modules; ++y) {
        // One rectangle per run of dark modules in a row: fewer, larger fills, no seams.
        for (int x = 0; x < modules;) {
            if (!matrix_.isDark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < modules && matrix_.isDark(x, y))
                ++x;
            p.fillRect(originX + start * modulePx, originY + y * modulePx, (x - start) * modulePx, modulePx, ink);
        }
    }
}

}  // namespace vorka
