#pragma once

#include <QByteArrayView>

namespace vorka::server {

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8(QByteArrayView bytes);

}  // namespace vorka::server
