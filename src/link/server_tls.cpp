/*
 * Extends Qt's default TLS configuration with the CA certificates of a PEM file, when one is
 * named.
 */
#include "link/server_tls.h"

#include "core/log_categories.h"

#include <QSslCertificate>

namespace vorka {

QSslConfiguration serverTlsConfiguration(const QString& caFile)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (caFile.isEmpty())
        return configuration;
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (authorities.isEmpty()) {
        // Nothing is trusted in its place: the server's certificate then fails visibly.
        qCWarning(lcLink).noquote() << "no CA certificate could be read from" << caFile;
        return configuration;
    }
    // Added to the authorities already there, not put in their place, so the default roots still
    // count beside a private CA.
    configuration.addCaCertificates(authorities);
    return configuration;
}

}  // namespace vorka
