#pragma once

#include <QSslConfiguration>
#include <QString>

#include <stdexcept>

namespace vorka {

// How the app checks the certificate of its server (the relay over wss://, feedback over
// https://): against the system's trusted roots, and also the CA certificates of caFile when
// one is named (a private CA). The peer is always verified: a certificate that fails ends the
// connection, and nothing falls back to plain text.
QSslConfiguration serverTlsConfiguration(const QString& caFile);

// Thrown by a connection whose server certificate did not pass the check; what() tells why.
class CertificateRejected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vorka
