// Login keys: the derivation against a published HMAC-SHA256 vector, the comparison, and the
// reading of the operator's secret file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "protocol/LoginKeys.h"

namespace sorvik {
namespace {

TEST(LoginKeys, KeyIsTheHexHmacSha256OfTheAccountUnderTheSecret) {
    // RFC 4231, test case 2: key "Jefe", data "what do ya want for nothing?".
    EXPECT_EQ(KeyFor("Jefe", "what do ya want for nothing?"),
              QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    // The account is taken as UTF-8 (the value from Python's hmac module).
    const QByteArray secret = "0123456789abcdef";
    // A non-ASCII account name; the key is taken over its UTF-8 bytes.
    EXPECT_EQ(KeyFor(secret, QString::fromUtf8("玩家")),
              QByteArray("442d9592d20088d02a33a2bd5c8e566e99a52fe74b473af0e5be90b213044b06"));
    // The key depends on the exact bytes of both the account and the secret: one letter in another
    // case gives another key.
    EXPECT_NE(KeyFor(secret, "ann"), KeyFor(secret, "Ann"));
    EXPECT_NE(KeyFor(secret, "ann"), KeyFor("0123456789abcdeF", "ann"));
    const QByteArray key = KeyFor(secret, "ann");
    // 64 hex digits for the 32 bytes of a SHA-256 digest, which is why the next test can change
    // index 63.
    ASSERT_EQ(key.size(), kLoginKeyLength);
    // Only lowercase hex digits; the "capitals" case in the next test shows that a key in capitals
    // does not match.
    for (char c : key) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;
}

TEST(LoginKeys, KeysMatchOnlyWhenEveryByteAndTheLengthAgree) {
    const QByteArray key = KeyFor("0123456789abcdef", "ann");
    QByteArray lastDiffers = key;
    // Swapping between '0' and '1' always changes the byte, whatever it was.
    lastDiffers[63] = lastDiffers[63] == '0' ? '1' : '0';
    QByteArray firstDiffers = key;
    firstDiffers[0] = firstDiffers[0] == '0' ? '1' : '0';
    const struct {
        const char* what;
        QByteArray a, b;
        bool match;
    } cases[] = {
        {"the same key", key, key, true},
        {"both empty", {}, {}, true},
        {"the first byte differs", firstDiffers, key, false},
        {"the last byte differs", lastDiffers, key, false},
        {"a prefix", key.left(63), key, false},
        {"a longer one", key + "0", key, false},
        {"empty against a key", {}, key, false},
        {"a key against empty", key, {}, false},
        {"capitals", key.toUpper(), key, false},
        {"a zero byte more", key + QByteArray(1, '\0'), key, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeysMatch(c.a, c.b), c.match) << c.what;
        // Each case is also checked with its arguments swapped, so the result does not depend on
        // which side is the stored key.
        EXPECT_EQ(KeysMatch(c.b, c.a), c.match) << c.what << " (turned round)";
    }
}

TEST(LoginKeys, SecretFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The QFile closes when the lambda returns, so the bytes are on disk before ReadSecretFile
    // reads them.
    auto file = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QByteArray sixteen = "0123456789abcdef";
    const QByteArray fifteen = "s3cr3t-fifteen!";
    const struct {
        const char* what;
        QString path;
        std::optional<QByteArray> secret;
    } cases[] = {
        {"missing", dir.filePath("none"), std::nullopt},
        {"a folder", dir.path(), std::nullopt},
        {"empty", file("empty", ""), std::nullopt},
        {"15 bytes", file("fifteen", fifteen), std::nullopt},
        {"15 bytes and a newline", file("fifteen-nl", fifteen + "\n"), std::nullopt},
        {"16 bytes", file("sixteen", sixteen), sixteen},
        {"16 bytes and a newline", file("sixteen-nl", sixteen + "\n"), sixteen},
        {"16 bytes and CR LF", file("sixteen-crlf", sixteen + "\r\n"), sixteen},
        {"only one newline is taken off", file("sixteen-2nl", sixteen + "\n\n"), sixteen + "\n"},
        {"a newline inside stays", file("inside", "01234567\n89abcdef"), QByteArray("01234567\n89abcdef")},
        {"binary bytes", file("binary", QByteArray(32, '\0') + "\xff"), QByteArray(32, '\0') + "\xff"},
        {"as base64 prints it", file("base64", "q83vASNFZ4mrze8BI0VniavN7wEjRWeJq83vASNFZ4k=\n"),
         QByteArray("q83vASNFZ4mrze8BI0VniavN7wEjRWeJq83vASNFZ4k=")},
        {"the longest", file("longest", QByteArray(kMaxSecretBytes, 'x')), QByteArray(kMaxSecretBytes, 'x')},
        {"too long", file("too-long", QByteArray(kMaxSecretBytes + 1, 'x')), std::nullopt},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<QByteArray> got = ReadSecretFile(c.path, &error);
        EXPECT_EQ(got, c.secret) << c.what;
        // An error text comes exactly when no secret is returned.
        EXPECT_EQ(error.isEmpty(), c.secret.has_value()) << c.what << ": " << error.toStdString();
        if (!c.secret) {
            EXPECT_TRUE(error.contains(c.path)) << c.what << ": " << error.toStdString();
            // A refusal names the file's path but never the bytes it read from it.
            EXPECT_FALSE(error.contains(QString::fromLatin1(fifteen))) << c.what;
        }
    }
}

}  // namespace
}  // namespace sorvik
