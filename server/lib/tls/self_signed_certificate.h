#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorka::server {

struct PemCertificateAndKey {
    QByteArray certificatePem;
    QByteArray privateKeyPem;  // PKCS#8, unencrypted: keep the file private
};

// A new P-256 key and a self-signed certificate for it, valid from now for validDays, naming
// each of the IP addresses and DNS names as a subject alternative name.
std::optional<PemCertificateAndKey> makeSelfSignedCertificate(
    const QStringList& ipAddresses, const QStringList& dnsNames, int validDays, QString* error);

// Base64 of the SHA-256 of the certificate's SubjectPublicKeyInfo, the pin format browsers
// take (for example Chromium's --ignore-certificate-errors-spki-list); empty when the PEM is bad.
QByteArray publicKeyPinSha256(const QByteArray& certificatePem);

}  // namespace vorka::server
