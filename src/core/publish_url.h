#pragma once

#include <QString>

namespace vorka {

// Joins an ingest URL and a stream key into the address the encoder publishes to.
// Gives an empty string when the URL is empty or is neither rtmp:// nor rtmps://.
QString buildPublishUrl(const QString& ingestUrl, const QString& streamKey);

// True for an rtmps:// address, whose server certificate the encoder must verify.
bool isTlsPublishUrl(const QString& publishUrl);

// The encoder's messages quote the publish URL, stream key included; the live card shows
// them on a desktop that may itself be streamed or recorded. Replaces the key (when it is
// long enough to be told apart from ordinary text) by a mask.
QString maskStreamKey(const QString& text, const QString& streamKey);

}  // namespace vorka
