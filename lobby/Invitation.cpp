#include "Invitation.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace sorvik::lobby {

bool IsSendableName(const QString& name) {
    // The range 0x21 to 0x7e keeps out spaces, control characters and anything beyond ASCII. "$"
    // is refused because it ends a field of the client's command line.
    if (name.isEmpty() || name.size() > 16) return false;
    for (const QChar c : name)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e || c == u'$') return false;
    return true;
}

bool IsTableName(const QString& name) {
    if (name.isEmpty() || name.size() > 16) return false;
    // isLetterOrNumber also accepts non-ASCII letters and digits.
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_')) return false;
    return true;
}

QString Invitation::Link() const {
    QUrl url;
    url.setScheme(QStringLiteral("sorvik"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(u'/' + table);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("name"), QString::fromLatin1(QUrl::toPercentEncoding(name)));
    query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(key)));
    query.addQueryItem(QStringLiteral("lobby"), QString::number(lobbyPort));
    // With no fingerprint the "fp" item is left out entirely, and Find then reads it back as
    // empty.
    if (!fingerprint.isEmpty()) query.addQueryItem(QStringLiteral("fp"), QString::fromLatin1(fingerprint));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<Invitation> Invitation::Find(const QString& text, QString* why) {
    const auto fail = [why](const char* reason) -> std::optional<Invitation> {
        if (why) *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    // The match stops at whitespace, angle brackets or quotes, so a link pasted inside a sentence
    // or an HTML attribute ends there. Only the first 4096 characters are searched.
    static const QRegularExpression linkPattern(QStringLiteral("sorvik://[^\\s<>\"']+"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = linkPattern.match(text.left(4096));
    if (!match.hasMatch()) return fail("no sorvik:// link in the text");
    const QUrl url(match.captured(0), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return fail("the link has no server address");
    Invitation in;
    in.host = url.host();
    // QUrl gives -1 for a link without a port, which the range check refuses.
    in.port = url.port();
    if (in.port < 1 || in.port > 32767) return fail("the link's game port is not 1 to 32767");
    // The leading "/" is dropped. An empty path leaves the table empty, meaning any table.
    in.table = url.path().mid(1);
    if (!in.table.isEmpty() && !IsTableName(in.table)) return fail("the link's table name is not one a server takes");
    const QUrlQuery query(url);
    in.name = query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    in.key = query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded);
    bool ok = false;
    in.lobbyPort = query.queryItemValue(QStringLiteral("lobby")).toInt(&ok);
    // A missing or out-of-range lobby port falls back to the game port plus one, so a game port of
    // 5000 gives 5001.
    if (!ok || in.lobbyPort < 1 || in.lobbyPort > 65535) in.lobbyPort = in.port + 1;
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString fp = query.queryItemValue(QStringLiteral("fp"));
    if (!fp.isEmpty() && !hex64.match(fp).hasMatch()) return fail("the link's certificate fingerprint is not 64 hex digits");
    in.fingerprint = fp.toLower().toLatin1();
    if (!IsSendableName(in.name)) return fail("the link's name is missing or cannot be sent");
    // The key follows the name's character rule but may be up to 200 characters long.
    if (in.key.isEmpty() || in.key.size() > 200) return fail("the link has no key");
    for (const QChar c : in.key)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e || c == u'$') return fail("the link's key cannot be sent");
    return in;
}

}  // namespace sorvik::lobby
