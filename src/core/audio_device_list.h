#pragma once

#include <QString>
#include <QStringList>

namespace vorka {

// Audio capture device names from the encoder's DirectShow listing (its standard
// error), in listing order, duplicates kept. Reads both listing formats: the older one
// with "DirectShow audio devices" section headers, and the newer one where each device
// carries its media types, e.g. "(audio)" or "(video, audio)" for a device with both.
QStringList parseDshowAudioDevices(const QString& listing);

// PulseAudio source names from the encoder's "-sources pulse" listing (its standard
// output): one line per source, "* " marking the default, then name, [description]
// and the media types.
QStringList parsePulseSources(const QString& listing);

}  // namespace vorka
