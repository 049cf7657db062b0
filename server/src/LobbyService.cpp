#include "LobbyService.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <random>

#include "Rng.h"
#include "Server.h"

namespace sorvik::server {

namespace {
constexpr qsizetype kMaxBody = 4096;  // a reservation is a few dozen bytes

QHttpServerResponse Error(const char* why, QHttpServerResponder::StatusCode status) {
    return QHttpServerResponse(QJsonObject{{"error", QString::fromLatin1(why)}}, status);
}
}  // namespace

LobbyService::LobbyService(Server& server) : server_(server) {
    http_.route("/tables", QHttpServerRequest::Method::Get, [this] { return server_.TableList(); });
    http_.route("/seat", QHttpServerRequest::Method::Post, [this](const QHttpServerRequest& request) {
        using Status = QHttpServerResponder::StatusCode;
        if (request.body().size() > kMaxBody) return Error("too_long", Status::BadRequest);
        QJsonParseError parsed{};
        const QJsonDocument doc = QJsonDocument::fromJson(request.body(), &parsed);
        if (parsed.error != QJsonParseError::NoError || !doc.isObject()) return Error("not_json", Status::BadRequest);
        const QJsonObject o = doc.object();
        if (!o.value("name").isString() || !o.value("key").isString() || !o.value("table").isString())
            return Error("fields", Status::BadRequest);
        const Server::Reservation r =
            server_.Reserve(o.value("name").toString(), o.value("key").toString(), o.value("table").toString());
        return QHttpServerResponse(r.body, static_cast<Status>(r.status));
    });
}

int LobbyService::Listen(const QHostAddress& address, int port) {
    if (port != 0) return http_.listen(address, quint16(port));
    std::random_device rd;
    Rng pick(uint64_t(rd()) << 32 | rd());
    for (int attempt = 0; attempt < 200; ++attempt)
        if (const quint16 p = http_.listen(address, quint16(20000 + pick.Below(32767 - 20000 + 1)))) return p;
    return 0;
}

}  // namespace sorvik::server
