#pragma once

#include "core/settings.h"

#include <QList>
#include <QString>

namespace vorka {

// The live platforms offered by the live card, in the order the picker lists them.
enum class StreamPlatformPreset { twitch, dlive, tiktok, custom };

QList<StreamPlatformPreset> streamPlatformPresets();

// The name shown in the platform picker.
QString streamPlatformLabel(StreamPlatformPreset preset);

// The ingest URL a platform starts from; empty for custom. The host names are settings.
QString defaultIngestUrl(StreamPlatformPreset preset, const Settings& settings);

}  // namespace vorka
