#pragma once

#include <QHostAddress>
#include <QString>

namespace vorka::test {

// Asks a TURN server over UDP for an allocation with a long-term user name and password
// (the two-step exchange: a 401 with realm and nonce, then the signed request). Returns 0 when
// the server allocated, the STUN error code it answered with (401: not authorised), or -1
// when nothing usable came back in time. Runs the event loop while it waits.
int requestTurnAllocation(
    const QHostAddress& server, quint16 port, const QString& username, const QString& password, int timeoutMs = 3000);

}  // namespace vorka::test
