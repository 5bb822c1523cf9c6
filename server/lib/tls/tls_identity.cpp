/*
 * Produces the certificate and key for a TLS listener, either from given PEM files or from a
 * self-signed pair kept in a folder. Both ways end in identityFromPem(), which parses the bytes
 * and refuses a missing certificate or an unusable key. The self-signed way first tries the stored
 * pair and makes and writes a new one when that fails or is about to expire. Failures come back as
 * an empty optional with a message in error, which must not be null.
 */
#include "tls/tls_identity.h"

#include "tls/self_signed_certificate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace vorka::server {

namespace {

constexpr int selfSignedValidDays = 397;
const QString selfSignedCertificateName = QStringLiteral("phone-link-cert.pem");
const QString selfSignedKeyName = QStringLiteral("phone-link-key.pem");

std::optional<QByteArray> readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// QSslKey has to be told the algorithm, so each is tried until one parses. A null key comes back
// when none does, as with an encrypted key, for which no passphrase is given.
QSslKey privateKeyFromPem(const QByteArray& pem)
{
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    return {};
}

std::optional<TlsIdentity> identityFromPem(
    const QByteArray& certificatePem, const QByteArray& keyPem, const QString& certificateFile, QString* error)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificatePem, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        *error = QStringLiteral("%1 holds no PEM certificate").arg(certificateFile);
        return std::nullopt;
    }
    TlsIdentity identity;
    identity.certificate = chain.first();
    // The file must list the server's own certificate first; what follows becomes the chain, empty
    // for a self-signed one.
    identity.chain = chain.mid(1);
    identity.key = privateKeyFromPem(keyPem);
    identity.certificateFile = certificateFile;
    if (identity.key.isNull()) {
        *error = QStringLiteral("the key file holds no unencrypted PEM private key");
        return std::nullopt;
    }
    return identity;
}

bool writeFile(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions, QString* error)
{
    // A fresh file gets its permissions as it is created, so the key is never readable by others.
    QFile::remove(path);
    // NewOnly makes open() fail if the old file could not be removed, so the data never lands in a
    // file that kept earlier permissions. The flush brings out write errors still hidden by
    // buffering before success is reported.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions) || file.write(data) != data.size()
        || !file.flush()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace

QString TlsIdentity::fingerprint() const
{
    // 32 digest bytes give 64 hex digits and 31 colons, 95 characters in all.
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QSslConfiguration TlsIdentity::serverConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // TLS sends the server's own certificate first, then the intermediates.
    configuration.setLocalCertificateChain(QList<QSslCertificate> {certificate} + chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);  // phones present no certificate
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    return configuration;
}

std::optional<TlsIdentity> loadTlsIdentity(const QString& certificateFile, const QString& keyFile, QString* error)
{
    // The certificate is read first, so when both files are missing the error names that one.
    const auto certificatePem = readFile(certificateFile, error);
    if (!certificatePem)
        return std::nullopt;
    const auto keyPem = readFile(keyFile, error);
    if (!keyPem)
        return std::nullopt;
    return identityFromPem(*certificatePem, *keyPem, certificateFile, error);
}

std::optional<TlsIdentity> loadOrMakeSelfSignedIdentity(
    const QString& folder, const QStringList& ipAddresses, QString* error)
{
    const QDir dir(folder);
    const QString certificateFile = dir.filePath(selfSignedCertificateName);
    const QString keyFile = dir.filePath(selfSignedKeyName);
    if (QFile::exists(certificateFile) && QFile::exists(keyFile)) {
        // A stored pair that does not load is no failure, since a new one replaces it; its message
        // is dropped.
        QString ignored;
        const auto existing = loadTlsIdentity(certificateFile, keyFile, &ignored);
        // The day's margin keeps a server from starting on a certificate about to run out: one
        // with 20 hours left is replaced, one with three days is kept.
        if (existing && existing->certificate.expiryDate() > QDateTime::currentDateTimeUtc().addDays(1))
            return existing;
    }

    // Creates missing parent folders too, and succeeds when the folder already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return std::nullopt;
    }
    const auto made = makeSelfSignedCertificate(ipAddresses, {QStringLiteral("localhost")}, selfSignedValidDays, error);
    // The certificate is written only after the key has been; if either write fails, no identity
    // is returned.
    if (!made || !writeFile(keyFile, made->privateKeyPem, QFileDevice::ReadOwner | QFileDevice::WriteOwner, error)
        || !writeFile(certificateFile, made->certificatePem,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther, error))
        return std::nullopt;
    // Parsed from the PEM in memory rather than read back from disk. Only this path sets created,
    // so a caller can tell a new certificate from a reused one.
    auto identity = identityFromPem(made->certificatePem, made->privateKeyPem, certificateFile, error);
    if (identity)
        identity->created = true;
    return identity;
}

}  // namespace vorka::server
