#include "ui/theme/icons.h"

#include <QFontDatabase>
#include <QHash>

// Resources compiled into a static library register only when asked to, from outside
// any namespace.
static void registerEmbeddedResourcesOnce()
{
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(assets);
}

namespace vorka {

namespace {

QString& iconFamily()
{
    static QString family;
    return family;
}

}  // namespace

void registerResources()
{
    static const bool registered = [] {
        registerEmbeddedResourcesOnce();
        return true;
    }();
    Q_UNUSED(registered);
}

void loadEmbeddedFonts()
{
    if (!iconFamily().isEmpty())
        return;
    registerResources();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    iconFamily() = families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
}

QFont iconFont(int pixelSize)
{
    loadEmbeddedFonts();
    QFont font(iconFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QString iconText(const QString& name)
{
    // The embedded font has one style; rounded and outlined variants draw as the base icon,
    // and a few newer names map to their closest older glyph.
    static const QHash<QString, QString> renamed {
        {QStringLiteral("key"), QStringLiteral("vpn_key")},
        {QStringLiteral("podcasts"), QStringLiteral("wifi_tethering")},
        {QStringLiteral("star_rate"), QStringLiteral("star")},
        {QStringLiteral("stream"), QStringLiteral("cast")},
        {QStringLiteral("dashboard_customize"), QStringLiteral("dashboard")},
        {QStringLiteral("forum"), QStringLiteral("forum")},
    };
    QString base = name;
    for (const char* suffix : {"_rounded", "_outlined", "_sharp"}) {
        if (base.endsWith(QLatin1String(suffix))) {
            base.chop(qsizetype(qstrlen(suffix)));
            break;
        }
    }
    return renamed.value(base, base);
}

}  // namespace vorka
