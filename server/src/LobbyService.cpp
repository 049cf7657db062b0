/*
 * Serves the lobby's HTTP routes and passes each request on to Server. ReadBody checks every POST
 * body first, so Server only sees a name, a key and a table given as text or as a number. /tables,
 * /seat and /ticket answer at once with the Reservation's body and status. /account keeps the
 * responder until the ledger answers. Listen binds either the given port or a random one, and
 * UseTls must be called before it.
 */
#include "LobbyService.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <memory>
#include <random>

#include "Rng.h"
#include "Server.h"

namespace sorvik::server {

namespace {
// A longer body is refused before any JSON parsing.
constexpr qsizetype kMaxBody = 4096;  // a reservation is a few dozen bytes

QHttpServerResponse Error(const char* why, QHttpServerResponder::StatusCode status) {
    return QHttpServerResponse(QJsonObject{{"error", QString::fromLatin1(why)}}, status);
}

// A request's body: a small JSON object with a name and a key. The reason when it is not.
const char* ReadBody(const QHttpServerRequest& request, QJsonObject* out) {
    // Checks in order: the size, then a JSON object, then a string name and key. nullptr means the
    // body passed; otherwise one of "too_long", "not_json" or "fields" is returned and sent back
    // with 400.
    if (request.body().size() > kMaxBody) return "too_long";
    QJsonParseError parsed{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body(), &parsed);
    if (parsed.error != QJsonParseError::NoError || !doc.isObject()) return "not_json";
    *out = doc.object();
    if (!out->value("name").isString() || !out->value("key").isString()) return "fields";
    return nullptr;
}
}  // namespace

LobbyService::LobbyService(Server& server) : server_(server) {
    http_.route("/tables", QHttpServerRequest::Method::Get, [this] { return server_.TableList(); });
    http_.route("/seat", QHttpServerRequest::Method::Post, [this](const QHttpServerRequest& request) {
        using Status = QHttpServerResponder::StatusCode;
        QJsonObject o;
        if (const char* why = ReadBody(request, &o)) return Error(why, Status::BadRequest);
        const QJsonValue id = o.value("table_id");
        // table_id must be a whole number in 1..1e9: 7 passes, while 7.5 and 0 fail; a string "7"
        // fails here and falls through to table. When table_id passes, table is ignored.
        const bool byId = id.isDouble() && id.toDouble() >= 1 && id.toDouble() <= 1e9 &&
                          id.toDouble() == double(qint64(id.toDouble()));
        if (!byId && !o.value("table").isString()) return Error("fields", Status::BadRequest);
        // Only one of the two is filled: the id with an empty name, or 0 with the name.
        const Server::Reservation r =
            server_.Reserve(o.value("name").toString(), o.value("key").toString(),
                            {byId ? int(id.toDouble()) : 0, byId ? QString() : o.value("table").toString()});
        // The status number from Server becomes the HTTP status unchanged.
        return QHttpServerResponse(r.body, static_cast<Status>(r.status));
    });
    http_.route("/ticket", QHttpServerRequest::Method::Post, [this](const QHttpServerRequest& request) {
        using Status = QHttpServerResponder::StatusCode;
        QJsonObject o;
        if (const char* why = ReadBody(request, &o)) return Error(why, Status::BadRequest);
        const Server::Reservation r = server_.TicketOf(o.value("name").toString(), o.value("key").toString());
        return QHttpServerResponse(r.body, static_cast<Status>(r.status));
    });
    // The account is read from the ledger, which may answer after a database commit: the
    // answer is written when it comes, so the tables never wait for it, and only while the
    // asker's link is still there.
    http_.route(
        "/account", QHttpServerRequest::Method::Post,
        [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            using Status = QHttpServerResponder::StatusCode;
            QJsonObject o;
            if (const char* why = ReadBody(request, &o)) {
                responder.write(QJsonDocument(QJsonObject{{"error", QString::fromLatin1(why)}}), Status::BadRequest);
                return;
            }
            // Moved into a shared_ptr so the copyable callback can hold it until the ledger
            // answers.
            auto pending = std::make_shared<QHttpServerResponder>(std::move(responder));
            // QPointer becomes null once the socket is destroyed, so an answer that comes after
            // the link closed is dropped rather than written.
            QPointer<QTcpSocket> link(pending->socket());
            server_.AccountOf(o.value("name").toString(), o.value("key").toString(),
                              [pending, link](const Server::Reservation& r) {
                                  if (link) pending->write(QJsonDocument(r.body), static_cast<Status>(r.status));
                              });
        });
}

void LobbyService::UseTls(const TlsIdentity& identity) { http_.sslSetup(identity.certificate, identity.key); }

// A given port is tried once, and its result is returned. For port 0, up to 200 ports of 20000 +
// pick.Below(12768) are tried, with the generator seeded from two random_device draws. The result
// is 0 when none binds.
int LobbyService::Listen(const QHostAddress& address, int port) {
    if (port != 0) return http_.listen(address, quint16(port));
    std::random_device rd;
    Rng pick(uint64_t(rd()) << 32 | rd());
    for (int attempt = 0; attempt < 200; ++attempt)
        if (const quint16 p = http_.listen(address, quint16(20000 + pick.Below(32767 - 20000 + 1)))) return p;
    return 0;
}

}  // namespace sorvik::server
