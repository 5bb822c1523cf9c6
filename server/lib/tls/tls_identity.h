#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStringList>

#include <optional>

namespace vorka::server {

// The certificate and private key the TLS listener presents.
struct TlsIdentity {
    QSslCertificate certificate;
    QList<QSslCertificate> chain;  // intermediates after the certificate, as the file lists them
    QSslKey key;
    QString certificateFile;
    bool created = false;  // made on this start rather than loaded

    // SHA-256 of the certificate, upper-case hex pairs joined by ':' (what browsers show).
    QString fingerprint() const;
    QSslConfiguration serverConfiguration() const;
};

// A certificate chain and key the user gave (PEM files).
std::optional<TlsIdentity> loadTlsIdentity(const QString& certificateFile, const QString& keyFile, QString* error);

// The server's own self-signed certificate in folder: reused while it is readable and valid for
// at least another day, otherwise made anew for the given addresses (the key file readable by
// its owner only).
std::optional<TlsIdentity> loadOrMakeSelfSignedIdentity(
    const QString& folder, const QStringList& ipAddresses, QString* error);

}  // namespace vorka::server
