/*
 * Stores the live sessions in a hash by pairing code and hands out pointers into it. Such a
 * pointer holds only until the table next changes, so callers look a session up again by its code.
 */
#include "relay/session_registry.h"

#include <QRandomGenerator>

namespace vorka::server {

namespace {

// With a million codes this only fails when the relay is absurdly full.
constexpr int maxCodeAttempts = 64;

}  // namespace

std::optional<QString> SessionRegistry::create(RelayChannel* host)
{
    for (int attempt = 0; attempt < maxCodeAttempts; ++attempt) {
        const quint32 value = QRandomGenerator::system()->bounded(1000000u);
        // Padded with zeros to six digits, so 42 becomes "000042".
        const QString code = QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
        if (createWithCode(code, host))
            return code;
    }
    return std::nullopt;
}

bool SessionRegistry::createWithCode(const QString& code, RelayChannel* host)
{
    if (sessions_.contains(code))
        return false;
    // The serial grows with each session and is not reused after a removal, so it gives the order
    // of creation.
    sessions_.insert(code, Session {host, nullptr, nextSerial_++, {}});
    return true;
}

Session* SessionRegistry::find(const QString& code)
{
    const auto it = sessions_.find(code);
    return it == sessions_.end() ? nullptr : &*it;
}

std::optional<QString> SessionRegistry::newestWithoutPhone() const
{
    std::optional<QString> newest;
    quint64 newestSerial = 0;
    for (auto it = sessions_.cbegin(); it != sessions_.cend(); ++it) {
        // Hash order is arbitrary, hence the comparison: of waiting sessions 3, 7 and 5, 7 is
        // kept.
        if (it->phone || (newest && it->serial < newestSerial))
            continue;
        newest = it.key();
        newestSerial = it->serial;
    }
    return newest;
}

void SessionRegistry::remove(const QString& code)
{
    sessions_.remove(code);
}

}  // namespace vorka::server
