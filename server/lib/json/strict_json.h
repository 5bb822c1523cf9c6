#pragma once

#include <QByteArrayView>
#include <QString>

namespace vorka::server {

// Checks JSON text against the grammar of RFC 8259 more strictly than QJsonDocument does:
// only the escapes JSON defines (QJsonDocument takes "\x41" and stores "x41"), no control
// characters inside strings, and no object with the same member twice (readers disagree on
// which one wins). Nesting deeper than a fixed bound is refused too. Returns an empty string
// for acceptable text, otherwise what is wrong and where.
QString strictJsonProblem(QByteArrayView text);

}  // namespace vorka::server
