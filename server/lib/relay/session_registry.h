#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace vorka::server {

class RelayChannel;

// One pairing: the host that asked for a code and at most one phone that joined with it.
struct Session {
    RelayChannel* host = nullptr;
    RelayChannel* phone = nullptr;
    quint64 serial = 0;       // creation order: a later session has a larger serial
    QByteArray secretDigest;  // of the secret issued to the host with the code
};

// Live sessions by pairing code. Codes are six random digits from the system's secure
// generator, unique among live sessions, and free again once the session ends.
class SessionRegistry {
public:
    // A new session for the host, or nothing when no free code was found.
    std::optional<QString> create(RelayChannel* host);
    // A new session under a code the host asks for; false when that code is taken.
    bool createWithCode(const QString& code, RelayChannel* host);
    Session* find(const QString& code);
    // The code of the most recently created session that has no phone yet, if any.
    std::optional<QString> newestWithoutPhone() const;
    void remove(const QString& code);
    qsizetype size() const { return sessions_.size(); }

private:
    QHash<QString, Session> sessions_;
    quint64 nextSerial_ = 0;
};

}  // namespace vorka::server
