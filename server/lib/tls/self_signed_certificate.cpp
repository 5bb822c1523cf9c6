/*
 * Builds a P-256 key and a certificate signed with it, entirely in memory, and returns both as
 * PEM; a second function computes the public-key pin of a PEM certificate. Generation runs in a
 * fixed order: key, serial, validity, names and public key, extensions, signature, then the PEM
 * output. OpenSSL objects sit in owning pointers, so an early return at any step frees what was
 * made so far. A failed step reports its name with an error from OpenSSL's queue.
 */
#include "tls/self_signed_certificate.h"

#include <QCryptographicHash>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace vorka::server {

namespace {

// The free function is a template argument, so the deleter has no state and the pointer is no
// larger than a raw one.
template <auto Free> struct OpenSslDeleter {
    template <typename T> void operator()(T* pointer) const { Free(pointer); }
};
template <typename T, auto Free> using OpenSslPtr = std::unique_ptr<T, OpenSslDeleter<Free>>;

using KeyPtr = OpenSslPtr<EVP_PKEY, EVP_PKEY_free>;
using CertificatePtr = OpenSslPtr<X509, X509_free>;
using BioPtr = OpenSslPtr<BIO, BIO_free>;
using ExtensionPtr = OpenSslPtr<X509_EXTENSION, X509_EXTENSION_free>;

QString lastOpenSslError(const char* step)
{
    // ERR_get_error() takes the oldest entry off the thread's error queue; a longer text is cut to
    // fit the buffer, with its terminator.
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(step), QString::fromLatin1(text));
}

QByteArray bioContents(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // Copies the bytes, since the memory belongs to the BIO and goes away with it.
    return QByteArray(data, qsizetype(size));
}

bool addExtension(X509* certificate, int nid, const QByteArray& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject here. The "hash" value of the subject key
    // identifier is computed from the subject's public key, so the key must be set before
    // extensions are added.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.constData()));
    // Position -1 appends. The certificate takes its own copy, so the extension is still freed
    // here.
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

bool setRandomSerial(X509* certificate)
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return false;
    // With the top bit clear, the DER integer needs no leading zero byte: a first byte of 0xff
    // becomes 0x7f, and the serial stays within 16 bytes.
    bytes[0] &= 0x7f;  // a positive serial number
    OpenSslPtr<BIGNUM, BN_free> number(BN_bin2bn(bytes, sizeof bytes, nullptr));
    return number && BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate)) != nullptr;
}

}  // namespace

std::optional<PemCertificateAndKey> makeSelfSignedCertificate(
    const QStringList& ipAddresses, const QStringList& dnsNames, int validDays, QString* error)
{
    // Writes through error without a null check, so callers must pass a string.
    auto fail = [error](const char* step) {
        *error = lastOpenSslError(step);
        return std::nullopt;
    };

    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        return fail("making the key");
    CertificatePtr certificate(X509_new());
    // Version numbers count from zero: 2 means X.509 v3, the version that has extensions.
    if (!certificate || X509_set_version(certificate.get(), 2) != 1 || !setRandomSerial(certificate.get()))
        return fail("starting the certificate");
    // A minute in the past, so a phone whose clock runs a little behind accepts it too.
    if (!X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60)
        || !X509_gmtime_adj(X509_getm_notAfter(certificate.get()), long(validDays) * 24 * 3600))
        return fail("setting the validity");
    // Points into the certificate, so the entry added below changes the subject directly and the
    // name must not be freed.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    const QByteArray commonName = "VORKA phone link";
    if (X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.constData()), -1, -1, 0)
            != 1
        || X509_set_issuer_name(certificate.get(), name) != 1 || X509_set_pubkey(certificate.get(), key.get()) != 1)
        return fail("naming the certificate");

    QStringList alternativeNames;
    for (const QString& address : ipAddresses)
        alternativeNames << QStringLiteral("IP:") + address;
    for (const QString& dnsName : dnsNames)
        alternativeNames << QStringLiteral("DNS:") + dnsName;
    // The names go in as one comma-separated value; with no names at all the extension is left
    // out.
    if ((!alternativeNames.isEmpty()
            && !addExtension(certificate.get(), NID_subject_alt_name, alternativeNames.join(',').toUtf8()))
        || !addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE")
        || !addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature")
        || !addExtension(certificate.get(), NID_ext_key_usage, "serverAuth")
        || !addExtension(certificate.get(), NID_subject_key_identifier, "hash"))
        return fail("adding the certificate's extensions");
    // Comes after all the fields and extensions, because the signature covers them. The result is
    // the signature's length, so failure is zero or less rather than anything but 1.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) <= 0)
        return fail("signing the certificate");

    BioPtr certificateBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    if (!certificateBio || !keyBio || PEM_write_bio_X509(certificateBio.get(), certificate.get()) != 1
        || PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return fail("writing the certificate");
    return PemCertificateAndKey {bioContents(certificateBio.get()), bioContents(keyBio.get())};
}

QByteArray publicKeyPinSha256(const QByteArray& certificatePem)
{
    // The BIO reads the caller's bytes in place without copying them.
    BioPtr bio(BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size())));
    CertificatePtr certificate(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!certificate)
        return {};
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer itself, which is why it is released with
    // OPENSSL_free() after hashing. The 32-byte hash becomes 44 base64 characters.
    const int size = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate.get()), &der);
    if (size <= 0)
        return {};
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(der), size), QCryptographicHash::Sha256);
    OPENSSL_free(der);
    return hash.toBase64();
}

}  // namespace vorka::server
