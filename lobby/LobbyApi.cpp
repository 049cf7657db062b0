/*
 * Sends the lobby's JSON requests to one server's lobby interface and turns each reply into an
 * ApiAnswer. Send handles the first request after the server or pin changes: it tries HTTPS and
 * falls back to plain HTTP only under narrow conditions. SendOnce builds the request, checks the
 * peer certificate against the pinned or first-seen fingerprint as soon as the link is encrypted,
 * and reads the answer. Tables, Account, Ticket and Seat only build the path and body. scheme_,
 * pin_ and seen_ are shared by every request of one LobbyApi, so one instance talks to one server
 * at a time.
 */
#include "LobbyApi.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <memory>
#include <QUrl>

namespace sorvik::lobby {
namespace {
// Caps how much of a reply body is read at 1 << 20 bytes (1 MiB). A longer answer is cut, fails to
// parse as JSON, and leaves an empty body.
constexpr qint64 kLongestAnswer = 1 << 20;  // a table list of a busy server is a few KiB
}

// The manager starts with no proxy, so no application-wide proxy applies to lobby requests until
// SetProxy is called.
LobbyApi::LobbyApi(QObject* parent) : QObject(parent), net_(new QNetworkAccessManager(this)) {
    net_->setProxy(QNetworkProxy::NoProxy);
}

void LobbyApi::SetProxy(const QNetworkProxy& proxy) { net_->setProxy(proxy); }

// A change of host or port forgets both the scheme that was found and the certificate that was
// seen. The next Send then probes TLS again and accepts the new server's certificate afresh.
// Setting the same server again keeps both.
void LobbyApi::SetServer(const QString& host, int lobbyPort) {
    if (host == host_ && lobbyPort == port_) return;
    host_ = host;
    port_ = lobbyPort;
    scheme_ = Scheme::Unknown;
    seen_.clear();
}

// Fingerprints are compared in lowercase, since the ones made here are lowercase hex. A new pin
// resets the scheme, so a server that was spoken to in plain HTTP gets the TLS probe again under
// the pin. seen_ is kept.
void LobbyApi::SetPin(const QByteArray& fingerprint) {
    if (fingerprint.toLower() == pin_) return;
    pin_ = fingerprint.toLower();
    scheme_ = Scheme::Unknown;
}

namespace {
// Gives 64 lowercase hex characters of the SHA-256 digest, or an empty array for a null
// certificate. The encrypted handler refuses an empty result.
QByteArray Fingerprint(const QSslCertificate& c) {
    return c.isNull() ? QByteArray() : c.digest(QCryptographicHash::Sha256).toHex();
}
}  // namespace

// An unknown code comes back unchanged, so a new server code is still shown, if raw. Some codes
// share one wording, such as "full" and "table_full".
QString LobbyApi::Explain(const QString& why) {
    static const QHash<QString, QString> words = {
        {"key_mismatch", tr("the key does not belong to this name on this server")},
        {"kicked", tr("the server's operator has put this name out")},
        {"name_in_use", tr("this name is already at a table (is it open in another window?)")},
        {"no_seat", tr("no seat is free for people on this server")},
        {"table_full", tr("the table is full")},
        {"full", tr("the table is full")},
        {"table_gone", tr("the table has closed")},
        {"no_such_table", tr("the table has closed")},
        {"not_enough_coins", tr("the account has too few coins for a hand")},
        {"stopping", tr("the server is shutting down")},
        {"ledger_unavailable", tr("the server cannot reach its accounts right now")},
        {"no_people", tr("this server seats no people")},
        {"busy", tr("the server is busy; try again in a minute")},
        {"reserved_name", tr("names starting with \"bot-\" are for the server's bots")},
        {"name_not_printable", tr("the name has a character that cannot be sent")},
        {"fields", tr("the name or the key is too long, or not plain ASCII")},
        {"table_name", tr("a table name is 1 to 16 letters, digits, '-' or '_'")},
        {"banned", tr("the server's operator has banned this name")},
        {"revoked", tr("this key was revoked: ask the server's operator for the new one")},
        {"ticket_used", tr("the table visit has ended: sign in again")},
        {"ticket_expired", tr("the sign-in took too long: sign in again")},
        {"not_a_ticket", tr("this server wants the lobby to sign in first")},
    };
    return words.value(why, why);
}

void LobbyApi::Send(const QString& path, const QJsonObject* body, std::function<void(const ApiAnswer&)> done) {
    // Once the scheme is known, each request goes out exactly once, in that scheme.
    if (scheme_ != Scheme::Unknown) return SendOnce(path, body, std::move(done));
    // The first request finds out whether the server speaks TLS: only an unpinned server may
    // answer in plain HTTP (a pinned one that does not speak TLS is refused).
    scheme_ = Scheme::Tls;
    // The body is copied because callers pass the address of a local object, which is gone when
    // the fallback retry runs. hasBody keeps a GET apart from a POST of an empty object.
    const QJsonObject copy = body ? *body : QJsonObject();
    const bool hasBody = body != nullptr;
    SendOnce(path, body, [this, path, copy, hasBody, done = std::move(done)](const ApiAnswer& a) {
        // Plain HTTP is tried only when the TLS attempt got no HTTP status, no pin is set, and no
        // certificate has been seen this session. A server that once showed a certificate is never
        // retried in plain.
        if (a.status != 0 || !pin_.isEmpty() || !seen_.isEmpty()) return done(a);
        scheme_ = Scheme::Plain;
        SendOnce(path, hasBody ? &copy : nullptr, [this, done](const ApiAnswer& b) {
            // If plain HTTP also fails, the scheme returns to Unknown so the next request probes
            // TLS again. A plain success keeps every later request plain until SetServer or SetPin
            // changes something.
            if (b.status == 0) scheme_ = Scheme::Unknown;
            done(b);
        });
    });
}

void LobbyApi::SendOnce(const QString& path, const QJsonObject* body, std::function<void(const ApiAnswer&)> done) {
    QUrl url;
    // Unknown counts as TLS here as well as Tls; only Plain gives http.
    const bool tls = scheme_ != Scheme::Plain;
    url.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(host_);
    url.setPort(port_);
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A transfer is given up after 8000 ms without progress and then finishes with status 0, like
    // a server that does not answer.
    request.setTransferTimeout(8000);
    if (tls) {
        // The players' servers sign their own certificates: trust is the pinned fingerprint (or
        // the first one seen), never an authority's say-so alone.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Qt's certificate chain check is off, so a self-signed certificate gets through the
        // handshake. The encrypted handler below decides trust by fingerprint instead.
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply =
        body ? net_->post(request, QJsonDocument(*body).toJson(QJsonDocument::Compact)) : net_->get(request);
    // Shared by the two handlers, which both run after this call returns: encrypted sets it and
    // finished reads it.
    auto mismatch = std::make_shared<bool>(false);
    if (tls)
        connect(reply, &QNetworkReply::encrypted, this, [this, reply, mismatch] {
            const QByteArray fp = Fingerprint(reply->sslConfiguration().peerCertificate());
            // Pinned, or else the first certificate this server showed in this session.
            const QByteArray& expected = pin_.isEmpty() ? seen_ : pin_;
            if (fp.isEmpty() || (!expected.isEmpty() && fp != expected)) {
                *mismatch = true;
                reply->abort();  // before the request, and its key, is sent
                return;
            }
            // When the check passes under a pin, seen_ takes the pinned value. SeenFingerprint
            // then reports the pin, which the window saves after signing in.
            seen_ = fp;
        });
    connect(reply, &QNetworkReply::finished, this, [reply, mismatch, done = std::move(done)] {
        // deleteLater rather than delete, because the reply is still emitting finished.
        reply->deleteLater();
        ApiAnswer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // After an abort the reply is closed, so nothing is read and the body stays empty.
        if (reply->isOpen()) a.body = QJsonDocument::fromJson(reply->read(kLongestAnswer)).object();
        // A refused certificate overrides whatever status the aborted reply carries.
        // certificateMismatch tells callers that the key never left.
        if (*mismatch) {
            a.status = 0;
            a.problem = tr("the server's certificate is not the one expected for it (it was changed, or someone "
                           "is in between): nothing was sent");
            a.certificateMismatch = true;
        } else if (a.status == 0) {
            a.problem = tr("the server does not answer (%1)").arg(reply->errorString());
        } else if (a.status != 200) {
            // The body's "error" code is turned into words by Explain. Without a code, the bare
            // status is shown, e.g. "the server answered 503".
            const QString why = a.body.value("error").toString();
            a.problem = why.isEmpty() ? tr("the server answered %1").arg(a.status) : Explain(why);
        }
        done(a);
    });
}

void LobbyApi::Tables(std::function<void(const ApiAnswer&, const QList<ListedTable>&)> done) {
    Send(QStringLiteral("/tables"), nullptr, [done = std::move(done)](const ApiAnswer& a) {
        QList<ListedTable> tables;
        // The list is built, and passed to done, even when the answer failed; it is then empty, so
        // callers check the answer first. Missing fields read as 0 or empty.
        for (const QJsonValue v : a.body.value("tables").toArray()) {
            const QJsonObject o = v.toObject();
            ListedTable t{o.value("id").toInt(),      o.value("name").toString(),   {},
                          o.value("bots").toInt(),    o.value("hands").toInteger(), o.value("free").toInt(),
                          o.value("state").toString()};
            for (const QJsonValue p : o.value("people").toArray()) t.people << p.toString();
            // Entries without a positive id are dropped.
            if (t.id > 0) tables << t;
        }
        done(a, tables);
    });
}

void LobbyApi::Account(const QString& name, const QString& key, std::function<void(const ApiAnswer&)> done) {
    const QJsonObject body{{"name", name}, {"key", key}};
    Send(QStringLiteral("/account"), &body, std::move(done));
}

void LobbyApi::Ticket(const QString& name, const QString& key, std::function<void(const ApiAnswer&)> done) {
    const QJsonObject body{{"name", name}, {"key", key}};
    Send(QStringLiteral("/ticket"), &body, std::move(done));
}

void LobbyApi::Seat(const QString& name, const QString& key, int id, const QString& table,
                    std::function<void(const ApiAnswer&)> done) {
    QJsonObject body{{"name", name}, {"key", key}};
    // A positive id wins. Otherwise the table name is sent, and it may be an empty string.
    if (id > 0)
        body.insert("table_id", id);
    else
        body.insert("table", table);
    Send(QStringLiteral("/seat"), &body, std::move(done));
}

}  // namespace sorvik::lobby
