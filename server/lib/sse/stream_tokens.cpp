/*
 * Issues and checks tokens through two hashes kept in step: one leads from a token's lookup part
 * to its secret and channel, the other from a channel back to its lookup part so that revoke()
 * needs no search.
 */
#include "sse/stream_tokens.h"

#include <QRandomGenerator>

#include <openssl/crypto.h>

#include <array>

namespace vorka::server {

namespace {

constexpr qsizetype lookupBytes = 9;   // 12 characters
constexpr qsizetype secretBytes = 24;  // 32 characters
constexpr qsizetype lookupChars = 12;
constexpr qsizetype tokenChars = 44;

QByteArray randomText(qsizetype bytes)
{
    // Eight words are 32 bytes, which covers the 24 asked for at most; a larger request would read
    // past the array.
    std::array<quint32, 8> words {};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), bytes)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

}  // namespace

QByteArray StreamTokens::issue(EventStreamChannel* channel)
{
    // A channel has at most one token: a second issue() ends the first.
    revoke(channel);
    QByteArray lookup;
    do
        lookup = randomText(lookupBytes);
    while (entries_.contains(lookup));
    const QByteArray secret = randomText(secretBytes);
    entries_.insert(lookup, Entry {secret, channel});
    lookupOf_.insert(channel, lookup);
    return lookup + secret;
}

EventStreamChannel* StreamTokens::find(QByteArrayView token) const
{
    // Keeps first() and sliced() in range and leaves exactly 32 characters of secret, the length
    // compared below.
    if (token.size() != tokenChars)
        return nullptr;
    const auto it = entries_.constFind(token.first(lookupChars).toByteArray());
    if (it == entries_.cend())
        return nullptr;
    const QByteArrayView secret = token.sliced(lookupChars);
    if (CRYPTO_memcmp(secret.data(), it->secret.constData(), size_t(secret.size())) != 0)
        return nullptr;
    return it->channel;
}

void StreamTokens::revoke(EventStreamChannel* channel)
{
    const auto it = lookupOf_.find(channel);
    if (it == lookupOf_.end())
        return;
    entries_.remove(*it);
    lookupOf_.erase(it);
}

}  // namespace vorka::server
