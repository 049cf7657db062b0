#include "protocol/LoginKeys.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <algorithm>

namespace sorvik {

QByteArray KeyFor(const QByteArray& secret, const QString& account) {
    return QMessageAuthenticationCode::hash(account.toUtf8(), secret, QCryptographicHash::Sha256).toHex();
}

bool KeysMatch(const QByteArray& a, const QByteArray& b) {
    // Every position of the longer one is visited; a missing byte compares as a difference.
    const qsizetype n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0x100u;
        const unsigned y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0x200u;
        diff |= x ^ y;
    }
    return diff == 0;
}

std::optional<QByteArray> ReadSecretFile(const QString& path, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error) *error = QStringLiteral("secret file %1: %2").arg(path, why);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    QByteArray secret = file.read(kMaxSecretBytes + 1);
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    if (secret.size() > kMaxSecretBytes) return fail(QStringLiteral("longer than %1 bytes").arg(kMaxSecretBytes));
    if (secret.endsWith("\r\n"))
        secret.chop(2);
    else if (secret.endsWith('\n'))
        secret.chop(1);
    if (secret.size() < kMinSecretBytes)
        return fail(QStringLiteral("%1 bytes, at least %2 are needed").arg(secret.size()).arg(kMinSecretBytes));
    return secret;
}

}  // namespace sorvik
