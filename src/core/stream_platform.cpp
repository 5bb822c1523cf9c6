#include "core/stream_platform.h"

#include <QCoreApplication>

namespace vorka {

QList<StreamPlatformPreset> streamPlatformPresets()
{
    return {StreamPlatformPreset::twitch, StreamPlatformPreset::dlive, StreamPlatformPreset::tiktok,
        StreamPlatformPreset::custom};
}

QString streamPlatformLabel(StreamPlatformPreset preset)
{
    switch (preset) {
    case StreamPlatformPreset::twitch:
        return QStringLiteral("Twitch");
    case StreamPlatformPreset::dlive:
        return QStringLiteral("DLive");
    case StreamPlatformPreset::tiktok:
        return QStringLiteral("TikTok");
    case StreamPlatformPreset::custom:
        break;
    }
    return QCoreApplication::translate("vorka::StreamPlatform", "Ozel RTMP");
}

QString defaultIngestUrl(StreamPlatformPreset preset, const Settings& settings)
{
    // A host setting left empty means the platform has no default address.
    const auto url = [](const QString& host, const char* path) {
        return host.trimmed().isEmpty() ? QString() : QStringLiteral("rtmp://") + host.trimmed() + QLatin1String(path);
    };
    switch (preset) {
    case StreamPlatformPreset::twitch:
        return url(settings.twitchIngestHost, "/app");
    case StreamPlatformPreset::dlive:
        return url(settings.dliveIngestHost, "/live");
    case StreamPlatformPreset::tiktok:
        return url(settings.tiktokIngestHost, "/live");
    case StreamPlatformPreset::custom:
        break;
    }
    return {};
}

}  // namespace vorka
