#pragma once

#include "link/rtc/rtc_types.h"

#include <QHash>
#include <QStringList>

namespace vorka::gst {

// The ICE servers in the form webrtcbin takes them: one STUN server, any number of
// TURN servers, all by IP address, with user and credential percent-encoded.
struct WebRtcBinIceServers {
    QString stunServer;       // "stun://IP:PORT", or empty
    QStringList turnServers;  // "turn://USER:CREDENTIAL@IP:PORT?transport=udp|tcp"
    QStringList dropped;      // why each left-out server was left out (never the credential)
};

// The host names of the configured servers that must be resolved first.
QStringList iceServerHosts(const rtc::RtcConfiguration& configuration);

// addresses: host name -> resolved IP address (missing or empty: did not resolve).
WebRtcBinIceServers mapIceServers(const rtc::RtcConfiguration& configuration, const QHash<QString, QString>& addresses);

}  // namespace vorka::gst
