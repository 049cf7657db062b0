#pragma once
// The lobby interface's TLS identity: a certificate and its private key in PEM files. When the
// files are not there yet, a self-signed pair is made (an EC P-256 key, ten years): players do
// not check it against an authority but pin its fingerprint, which invitations carry and the
// lobby remembers from its first visit.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <string>

namespace sorvik::server {

struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
    QByteArray fingerprint;  // SHA-256 of the certificate, 64 lowercase hex characters
    bool made = false;       // made now, not read
};

// Reads the pair, or makes and writes it (the key readable by its owner only) when neither file
// exists; with no paths at all, makes one for this run only. False with the reason otherwise.
bool LoadOrMakeTlsIdentity(const QString& certificatePath, const QString& keyPath, TlsIdentity* out,
                           std::string* why);

}  // namespace sorvik::server
