#include "LobbyApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrl>

namespace sorvik::lobby {
namespace {
constexpr qint64 kLongestAnswer = 1 << 20;  // a table list of a busy server is a few KiB
}

LobbyApi::LobbyApi(QObject* parent) : QObject(parent), net_(new QNetworkAccessManager(this)) {
    net_->setProxy(QNetworkProxy::NoProxy);
}

void LobbyApi::SetProxy(const QNetworkProxy& proxy) { net_->setProxy(proxy); }

void LobbyApi::SetServer(const QString& host, int lobbyPort) {
    host_ = host;
    port_ = lobbyPort;
}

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
    };
    return words.value(why, why);
}

void LobbyApi::Send(const QString& path, const QJsonObject* body, std::function<void(const ApiAnswer&)> done) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host_);
    url.setPort(port_);
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(8000);
    QNetworkReply* reply =
        body ? net_->post(request, QJsonDocument(*body).toJson(QJsonDocument::Compact)) : net_->get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        ApiAnswer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = QJsonDocument::fromJson(reply->read(kLongestAnswer)).object();
        if (a.status == 0) {
            a.problem = tr("the server does not answer (%1)").arg(reply->errorString());
        } else if (a.status != 200) {
            const QString why = a.body.value("error").toString();
            a.problem = why.isEmpty() ? tr("the server answered %1").arg(a.status) : Explain(why);
        }
        done(a);
    });
}

void LobbyApi::Tables(std::function<void(const ApiAnswer&, const QList<ListedTable>&)> done) {
    Send(QStringLiteral("/tables"), nullptr, [done = std::move(done)](const ApiAnswer& a) {
        QList<ListedTable> tables;
        for (const QJsonValue v : a.body.value("tables").toArray()) {
            const QJsonObject o = v.toObject();
            ListedTable t{o.value("id").toInt(),      o.value("name").toString(),   {},
                          o.value("bots").toInt(),    o.value("hands").toInteger(), o.value("free").toInt(),
                          o.value("state").toString()};
            for (const QJsonValue p : o.value("people").toArray()) t.people << p.toString();
            if (t.id > 0) tables << t;
        }
        done(a, tables);
    });
}

void LobbyApi::Account(const QString& name, const QString& key, std::function<void(const ApiAnswer&)> done) {
    const QJsonObject body{{"name", name}, {"key", key}};
    Send(QStringLiteral("/account"), &body, std::move(done));
}

void LobbyApi::Seat(const QString& name, const QString& key, int id, const QString& table,
                    std::function<void(const ApiAnswer&)> done) {
    QJsonObject body{{"name", name}, {"key", key}};
    if (id > 0)
        body.insert("table_id", id);
    else
        body.insert("table", table);
    Send(QStringLiteral("/seat"), &body, std::move(done));
}

}  // namespace sorvik::lobby
