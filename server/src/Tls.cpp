/*
 * Gives the server its TLS identity, either by reading a PEM certificate and key from disk or by
 * making a self-signed EC pair with OpenSSL. MakePair builds and signs the certificate and turns
 * both parts into PEM through Pem, which writes into a memory BIO. WriteFile stores each part in
 * one atomic step with the given permissions. LoadOrMakeTlsIdentity handles three cases: no paths,
 * where the pair lives in memory only; exactly one file present, which is refused; and neither
 * file present, where the pair is written and then read back like any existing pair.
 */
#include "Tls.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cstring>
#include <functional>
#include <memory>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace sorvik::server {

namespace {

// Deleter that lets unique_ptr call an OpenSSL free function, so each early return in MakePair
// releases the key, certificate and BIO it holds.
template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;

// Runs a PEM writer against a memory BIO and copies its output; an empty array comes back when the
// BIO cannot be made or the writer does not return 1, which MakePair's final check turns into
// failure.
QByteArray Pem(const std::function<int(BIO*)>& write) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1) return {};
    char* data = nullptr;
    // BIO_get_mem_data points data into the BIO's own buffer; the QByteArray constructor copies it
    // before bio is freed on return.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

// A self-signed certificate for `name`, valid from now for ten years; its PEM and its key's.
bool MakePair(const QString& name, QByteArray* certificatePem, QByteArray* keyPem) {
    Key key(EVP_EC_gen("P-256"));
    Cert cert(X509_new());
    if (!key || !cert) return false;
    // The version field is zero-based, so 2 marks an X.509 v3 certificate.
    X509_set_version(cert.get(), 2);
    // Sixteen bytes from the system generator become the serial number.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    unsigned char serial[sizeof words];
    std::memcpy(serial, words, sizeof serial);
    // BN_bin2bn reads big-endian, so serial[0] holds the top bits; clearing its high bit keeps the
    // signed ASN.1 integer positive.
    serial[0] &= 0x7F;  // positive
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // notBefore is one hour in the past so peers whose clocks run slightly behind still accept it;
    // notAfter is 10 × 365 days, leap days not counted.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* subject = X509_get_subject_name(cert.get());
    // The common name is cut to its first 64 UTF-8 bytes.
    const QByteArray cn = name.toUtf8().left(64);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()),
                               int(cn.size()), -1, 0);
    // Issuer equal to subject, signed below with the certificate's own key, makes it self-signed.
    X509_set_issuer_name(cert.get(), subject);
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;
    *certificatePem = Pem([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); });
    *keyPem = Pem([&](BIO* b) {
        // The private key is written without a cipher or passphrase.
        return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return !certificatePem->isEmpty() && !keyPem->isEmpty();
}

// mkpath's result is not checked, so a missing folder shows up as the open failure. QSaveFile
// writes a temporary file and renames it only on commit, so a failed write leaves any earlier file
// at path untouched.
bool WriteFile(const QString& path, const QByteArray& data, QFileDevice::Permissions mode, std::string* why) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(mode) || f.write(data) != data.size() || !f.commit()) {
        *why = "cannot write " + path.toStdString() + ": " + f.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace

bool LoadOrMakeTlsIdentity(const QString& certificatePath, const QString& keyPath, TlsIdentity* out,
                           std::string* why) {
    // Both paths empty is the only case that keeps nothing on disk.
    if (certificatePath.isEmpty() && keyPath.isEmpty()) {
        // Nowhere to keep it: a pair for this run alone.
        QByteArray certPem, keyPem;
        if (!MakePair(QHostInfo::localHostName(), &certPem, &keyPem)) {
            *why = "cannot make a TLS certificate";
            return false;
        }
        out->certificate = QSslCertificate(certPem, QSsl::Pem);
        out->key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
        // Hex of a SHA-256 digest: 32 bytes give 64 characters.
        out->fingerprint = out->certificate.digest(QCryptographicHash::Sha256).toHex();
        out->made = true;
        return !out->certificate.isNull() && !out->key.isNull();
    }
    const bool haveCert = QFileInfo::exists(certificatePath), haveKey = QFileInfo::exists(keyPath);
    // A lone certificate or lone key is refused rather than overwritten.
    if (haveCert != haveKey) {
        *why = "only one of the TLS files is there (" + (haveCert ? certificatePath : keyPath).toStdString() +
               "): give both, or neither to have a pair made";
        return false;
    }
    if (!haveCert) {
        QByteArray certPem, keyPem;
        if (!MakePair(QHostInfo::localHostName(), &certPem, &keyPem)) {
            *why = "cannot make a TLS certificate";
            return false;
        }
        // The key goes first with owner read/write only (0600), the certificate after it with
        // 0644; the || stops at the first failure, so a failed key write never writes the
        // certificate.
        if (!WriteFile(keyPath, keyPem, QFileDevice::ReadOwner | QFileDevice::WriteOwner, why) ||
            !WriteFile(certificatePath, certPem,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther,
                       why))
            return false;
        out->made = true;
    }
    // Fresh and existing files are read back the same way, so a newly made pair goes through the
    // same parsing as one the operator supplied.
    QFile c(certificatePath), k(keyPath);
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) {
        *why = "cannot read the TLS files " + certificatePath.toStdString() + " and " + keyPath.toStdString();
        return false;
    }
    // At most 1 << 20 bytes (1 MiB) are read from each file; only the first certificate in the
    // file is used.
    const QList<QSslCertificate> certs = QSslCertificate::fromData(c.read(1 << 20), QSsl::Pem);
    const QByteArray keyData = k.read(1 << 20);
    QSslKey key(keyData, QSsl::Ec, QSsl::Pem);
    // The key is tried as EC first, then as RSA, so an RSA key given by the operator is accepted
    // too.
    if (key.isNull()) key = QSslKey(keyData, QSsl::Rsa, QSsl::Pem);
    if (certs.isEmpty() || certs.first().isNull() || key.isNull()) {
        *why = "the TLS files hold no certificate and private key (PEM)";
        return false;
    }
    out->certificate = certs.first();
    out->key = key;
    // made is set only in the branch that wrote the files.
    out->fingerprint = out->certificate.digest(QCryptographicHash::Sha256).toHex();
    return true;
}

}  // namespace sorvik::server
