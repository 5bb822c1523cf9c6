// Draws VORKA's image assets with QPainter so the artwork is ours and reproducible.
#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor kNight(0xFF070710u);
const QColor kCyan(0xFF58E1FFu);
const QColor kBlue(0xFF2DA8FFu);
const QColor kViolet(0xFF7A5CFFu);
const QColor kPink(0xFFFF4DA6u);

QLinearGradient brand(const QRectF& box)
{
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0.0, kCyan);
    g.setColorAt(0.35, kBlue);
    g.setColorAt(0.7, kViolet);
    g.setColorAt(1.0, kPink);
    return g;
}

// The mark: a rounded lens ring with a small camera "eye", filled with the brand gradient.
void drawMark(QPainter& p, const QRectF& box)
{
    p.save();
    const QPointF c = box.center();
    const qreal r = box.width() / 2;
    QPainterPath ring;
    ring.addEllipse(c, r, r);
    ring.addEllipse(c, r * 0.62, r * 0.62);
    p.fillPath(ring, brand(box));
    QRadialGradient eye(c, r * 0.42);
    eye.setColorAt(0, QColor(255, 255, 255));
    eye.setColorAt(0.5, kCyan);
    eye.setColorAt(1, kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(eye);
    p.drawEllipse(c, r * 0.36, r * 0.36);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(c + QPointF(r * 0.12, -r * 0.12), r * 0.09, r * 0.09);
    // A "V" notch cut into the ring's top, the brand's initial.
    QPainterPath v;
    v.moveTo(c.x() - r * 0.28, box.top() - 1);
    v.lineTo(c.x(), box.top() + r * 0.38);
    v.lineTo(c.x() + r * 0.28, box.top() - 1);
    v.closeSubpath();
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.fillPath(v, Qt::black);
    p.restore();
}

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Drawn on a 512-unit grid and scaled, so every size is rendered rather than resampled. A
// full-bleed icon fills the whole square, for launchers that cut their own shape out of it
// (a maskable web app icon, the iPhone's home screen): the mark stays inside the central
// circle of 80 % that every such shape keeps.
QImage appIcon(int size = 512, bool fullBleed = false)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 512.0, size / 512.0);
    QPainterPath tile;
    if (fullBleed)
        tile.addRect(QRectF(0, 0, 512, 512));
    else
        tile.addRoundedRect(QRectF(16, 16, 480, 480), 110, 110);
    QLinearGradient bg(0, 0, 512, 512);
    bg.setColorAt(0, QColor(0xFF141428u));
    bg.setColorAt(1, kNight);
    p.fillPath(tile, bg);
    QRadialGradient glow(QPointF(256, 256), 240);
    glow.setColorAt(0, QColor(45, 168, 255, 90));
    glow.setColorAt(1, QColor(45, 168, 255, 0));
    p.fillPath(tile, glow);
    drawMark(p, QRectF(106, 106, 300, 300));
    return img;
}

QImage logoMark()
{
    QImage img = canvas(256, 256);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(16, 16, 224, 224));
    return img;
}

QImage logoBanner()
{
    QImage img = canvas(1200, 296);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, 1200, 296), 48, 48);
    QLinearGradient bg(0, 0, 1200, 296);
    bg.setColorAt(0, QColor(0xFF0B1436u));
    bg.setColorAt(0.6, QColor(0xFF1A1240u));
    bg.setColorAt(1, QColor(0xFF2A0F33u));
    p.fillPath(card, bg);
    for (int i = 0; i < 3; ++i) {
        QRadialGradient blob(QPointF(260 + i * 380, 60 + (i % 2) * 180), 260);
        const QColor col = i == 0 ? kBlue : i == 1 ? kViolet : kPink;
        blob.setColorAt(0, QColor(col.red(), col.green(), col.blue(), 70));
        blob.setColorAt(1, QColor(col.red(), col.green(), col.blue(), 0));
        p.fillPath(card, blob);
    }
    drawMark(p, QRectF(56, 48, 200, 200));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(150);
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 18);
    QPainterPath text;
    text.addText(QPointF(310, 204), font, QStringLiteral("VORKA"));
    p.fillPath(text, brand(text.boundingRect()));
    return img;
}

}  // namespace

// The app icon in the sizes of the freedesktop hicolor theme: DIR/NxN/apps/NAME.png.
bool saveHicolorIcons(const QDir& out, const QString& name)
{
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!out.mkpath(folder) || !appIcon(size).save(out.filePath(folder + QLatin1Char('/') + name + ".png")))
            return false;
    }
    return true;
}

// The full-bleed icon without transparency: the mark's notch shows the tile's night colour.
QImage opaqueIcon(int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(kNight);
    QPainter p(&img);
    p.drawImage(0, 0, appIcon(size, true));
    p.end();
    return img;
}

// The phone page's icons, served with its web app manifest: DIR/icon_192.png and icon_512.png
// (rounded), icon_maskable_512.png and apple_touch_icon.png (180 px, full bleed: iOS rounds
// the corners itself and shows transparency as black).
bool savePhonePageIcons(const QDir& out)
{
    return appIcon(192).save(out.filePath(QStringLiteral("icon_192.png")))
        && appIcon(512).save(out.filePath(QStringLiteral("icon_512.png")))
        && opaqueIcon(512).save(out.filePath(QStringLiteral("icon_maskable_512.png")))
        && opaqueIcon(180).save(out.filePath(QStringLiteral("apple_touch_icon.png")));
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // vorka-asset-gen --hicolor DIR NAME: the desktop icon for packages.
    if (argc == 4 && QByteArray(argv[1]) == "--hicolor")
        return saveHicolorIcons(QDir(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    // vorka-asset-gen --phone DIR: the phone page's icons.
    if (argc == 3 && QByteArray(argv[1]) == "--phone")
        return savePhonePageIcons(QDir(QString::fromLocal8Bit(argv[2]))) ? 0 : 1;
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/images"));
    QDir().mkpath(out.path());
    const bool ok = appIcon().save(out.filePath(QStringLiteral("app_icon.png")))
        && logoMark().save(out.filePath(QStringLiteral("logo_mark.png")))
        && logoBanner().save(out.filePath(QStringLiteral("logo_banner.png")));
    return ok ? 0 : 1;
}
