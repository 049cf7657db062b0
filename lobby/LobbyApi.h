#pragma once
// The client side of a game server's lobby interface (JSON over HTTP beside the game port):
// the tables, the player's account, and seat reservations.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QNetworkAccessManager;
class QNetworkProxy;

namespace sorvik::lobby {

struct ListedTable {
    int id = 0;
    QString name;  // empty for a table the server opened
    QStringList people;
    int bots = 0;
    qint64 hands = 0;
    int free = 0;
    QString state;
};

// One answer: the HTTP status (0 when the server did not answer), the JSON body, and the
// reason in words when it is not a success.
struct ApiAnswer {
    int status = 0;
    QJsonObject body;
    QString problem;
    bool certificateMismatch = false;  // refused before anything was sent
    bool Ok() const { return status == 200; }
};

class LobbyApi : public QObject {
public:
    explicit LobbyApi(QObject* parent = nullptr);
    void SetServer(const QString& host, int lobbyPort);
    // The way to the server: a SOCKS5 proxy when the player uses one for the game, else none
    // (never the desktop's web proxy).
    void SetProxy(const QNetworkProxy& proxy);

    // The server's certificate must have this SHA-256 fingerprint (64 hex characters); empty:
    // the first one seen is taken (and told through SeenFingerprint, for the lobby to keep).
    // A server with no TLS is spoken to in plain HTTP only while no fingerprint is pinned.
    void SetPin(const QByteArray& fingerprint);
    QByteArray SeenFingerprint() const { return seen_; }
    bool Plain() const { return scheme_ == Scheme::Plain; }

    void Tables(std::function<void(const ApiAnswer&, const QList<ListedTable>&)> done);
    void Account(const QString& name, const QString& key, std::function<void(const ApiAnswer&)> done);
    // A seat for `name`'s next login: at the listed table `id`, or at the table called `table`.
    void Seat(const QString& name, const QString& key, int id, const QString& table,
              std::function<void(const ApiAnswer&)> done);
    // A session ticket for the key: what the table logs in with. 404 from a server of plain
    // keys, which takes the key itself.
    void Ticket(const QString& name, const QString& key, std::function<void(const ApiAnswer&)> done);

    // The server's reason code (a refusal, an error) in plain words.
    static QString Explain(const QString& why);

private:
    void Send(const QString& path, const QJsonObject* body, std::function<void(const ApiAnswer&)> done);
    void SendOnce(const QString& path, const QJsonObject* body, std::function<void(const ApiAnswer&)> done);

    QNetworkAccessManager* net_;
    QString host_;
    int port_ = 0;
    enum class Scheme { Unknown, Tls, Plain } scheme_ = Scheme::Unknown;
    QByteArray pin_, seen_;
};

}  // namespace sorvik::lobby
