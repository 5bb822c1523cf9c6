#pragma once

#include <QString>

namespace vorka {

// The mask that stands in for a secret in any text the app writes out.
inline constexpr const char* kSecretMask = "****";

// Masks secrets in a text bound for a log or a message: everything after the first path
// segment of an rtmp:// or rtmps:// URL (the stream key), the user information of any URL
// (turn://user:credential@host), and the values of key, stream key, credential, password,
// secret and token fields (key=..., "credential": "..."). Other text is left as it is.
QString redactSecrets(const QString& text);

}  // namespace vorka
