#pragma once
// What the lobby remembers for the user, in the user's config folder: the servers used (with
// the name signed in on each and where its lobby interface answers), the proxy, the location
// text and the name at the computer's table. Keys are not here: they are in the KeyStore.

#include <QList>
#include <QString>

namespace sorvik::lobby {

struct RememberedServer {
    QString host;
    int port = 0;
    int lobbyPort = 0;
    QString name;
    QString table;  // the table friends meet at, from an invitation; may be empty
    QString Label() const;
    // The KeyStore's account for this server and name.
    QString KeyAccount() const;
    bool operator==(const RememberedServer&) const = default;
};

struct ProxySettings {
    int type = 0;  // 0 direct, 5 SOCKS5
    QString host;
    int port = 0;
    QString user;  // the password is not remembered
};

class LobbySettings {
public:
    // The settings file of this user (under $XDG_CONFIG_HOME).
    static QString FilePath();

    QList<RememberedServer> Servers() const;  // the last used first
    // Puts `server` first (replacing the entry of the same host, port and name); at most 20.
    void Remember(const RememberedServer& server);
    void Forget(const RememberedServer& server);

    // The SHA-256 fingerprint of a server's lobby interface certificate, as first seen (or from
    // an invitation): later visits talk to that certificate only.
    QByteArray Fingerprint(const QString& host, int lobbyPort) const;
    void SetFingerprint(const QString& host, int lobbyPort, const QByteArray& fingerprint);
    ProxySettings Proxy() const;
    void SetProxy(const ProxySettings& proxy);
    QString Location() const;
    void SetLocation(const QString& text);
    QString ComputerTableName() const;  // the player's name at the computer's table
    void SetComputerTableName(const QString& name);
};

}  // namespace sorvik::lobby
