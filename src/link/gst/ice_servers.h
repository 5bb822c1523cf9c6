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

// Whether each TURN server's "IP:PORT" answered over UDP; a server missing here is not known yet.
using UdpAnswers = QHash<QString, bool>;

// The host names of the configured servers that must be resolved first.
QStringList iceServerHosts(const rtc::RtcConfiguration& configuration);

// The "IP:PORT" of every TURN server reached over UDP, to ask whether UDP gets through.
QStringList udpTurnEndpoints(const rtc::RtcConfiguration& configuration, const QHash<QString, QString>& addresses);

// addresses: host name -> resolved IP address (missing or empty: did not resolve).
// A TURN server offered over both UDP and TCP is given over one of them only: libnice keeps the
// relay candidate whose allocation completes first and drops the other, which is often the TCP
// one, and video over TCP stalls behind every lost packet. So TCP goes when the server is
// known to answer over UDP, and UDP goes when it is known not to; both stay while unknown.
WebRtcBinIceServers mapIceServers(const rtc::RtcConfiguration& configuration, const QHash<QString, QString>& addresses,
    const UdpAnswers& udpAnswers = {});

}  // namespace vorka::gst
