/*
 * Keeps the lobby's remembered servers, certificate fingerprints, proxy, location and
 * computer-table name in one INI file. Every call opens a fresh QSettings on that file, so each
 * read sees what the last write stored. The server list is rewritten whole on each change, newest
 * first, and is held to 20 entries both when read and when written.
 */
#include "LobbySettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace sorvik::lobby {
namespace {
constexpr int kMostServers = 20;

// One INI file at FilePath; each caller gets its own QSettings object for it.
QSettings Open() { return QSettings(LobbySettings::FilePath(), QSettings::IniFormat); }

void WriteServers(const QList<RememberedServer>& list) {
    QSettings s = Open();
    // Removing the group first clears every old index, so a shorter list leaves none of its former
    // entries behind in the file.
    s.remove(QStringLiteral("servers"));
    s.beginWriteArray(QStringLiteral("servers"), int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue("host", list[i].host);
        s.setValue("port", list[i].port);
        s.setValue("lobbyPort", list[i].lobbyPort);
        s.setValue("name", list[i].name);
        s.setValue("table", list[i].table);
    }
    s.endArray();
}

// Falls back to player1 if USER is unset or root. It also does so if the first 16 characters hold
// a space, a control or non-ASCII character, or '$'; e.g. USER=dev$ gives player1.
QString DefaultName() {
    // The login name of this account when it can be sent, else a plain one.
    QString user = qEnvironmentVariable("USER").left(16);
    for (const QChar c : user)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e || c == u'$') return QStringLiteral("player1");
    return user.isEmpty() || user == u"root" ? QStringLiteral("player1") : user;
}
}  // namespace

QString RememberedServer::Label() const {
    QString label = QStringLiteral("%1 @ %2:%3").arg(name, host).arg(port);
    if (!table.isEmpty()) label += QStringLiteral(" (%1)").arg(table);
    return label;
}

QString RememberedServer::KeyAccount() const { return QStringLiteral("%1@%2:%3").arg(name, host).arg(port); }

QString LobbySettings::FilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/sorvik/lobby.conf");
}

QList<RememberedServer> LobbySettings::Servers() const {
    QSettings s = Open();
    QList<RememberedServer> out;
    const int n = s.beginReadArray(QStringLiteral("servers"));
    // Entries past 20 are ignored, and one without a host, a positive port or a name is skipped.
    // The window's combo box is filled from this same filtered list, so its indices match this
    // list.
    for (int i = 0; i < n && i < kMostServers; ++i) {
        s.setArrayIndex(i);
        RememberedServer r{s.value("host").toString(), s.value("port").toInt(), s.value("lobbyPort").toInt(),
                           s.value("name").toString(), s.value("table").toString()};
        if (!r.host.isEmpty() && r.port > 0 && !r.name.isEmpty()) out << r;
    }
    s.endArray();
    return out;
}

void LobbySettings::Remember(const RememberedServer& server) {
    QList<RememberedServer> list = Servers();
    // lobbyPort and table are not part of the match, so signing in again with a different lobby
    // port or table replaces the old entry.
    list.removeIf([&](const RememberedServer& r) {
        return r.host == server.host && r.port == server.port && r.name == server.name;
    });
    list.prepend(server);
    while (list.size() > kMostServers) list.removeLast();
    WriteServers(list);
}

void LobbySettings::Forget(const RememberedServer& server) {
    QList<RememberedServer> list = Servers();
    // Removes only entries equal in every field, lobbyPort and table included.
    list.removeAll(server);
    WriteServers(list);
}

namespace {
// The host is written as hex of its UTF-8 bytes, so dots, IPv6 colons or slashes cannot break the
// key path. E.g. host "a.b" with lobby port 8001 gives fingerprints/612e62_8001.
QString FingerprintKey(const QString& host, int lobbyPort) {
    return QStringLiteral("fingerprints/") + QString::fromLatin1(host.toUtf8().toHex()) + u'_' +
           QString::number(lobbyPort);
}
}  // namespace

QByteArray LobbySettings::Fingerprint(const QString& host, int lobbyPort) const {
    return Open().value(FingerprintKey(host, lobbyPort)).toString().toLatin1();
}

void LobbySettings::SetFingerprint(const QString& host, int lobbyPort, const QByteArray& fingerprint) {
    QSettings s = Open();
    // An empty fingerprint removes the entry instead of storing an empty pin.
    if (fingerprint.isEmpty())
        s.remove(FingerprintKey(host, lobbyPort));
    else
        s.setValue(FingerprintKey(host, lobbyPort), QString::fromLatin1(fingerprint));
}

ProxySettings LobbySettings::Proxy() const {
    QSettings s = Open();
    // Missing values read as type 0 (direct) and port 0.
    return {s.value("proxy/type", 0).toInt(), s.value("proxy/host").toString(), s.value("proxy/port", 0).toInt(),
            s.value("proxy/user").toString()};
}

void LobbySettings::SetProxy(const ProxySettings& p) {
    QSettings s = Open();
    s.setValue("proxy/type", p.type);
    s.setValue("proxy/host", p.host);
    s.setValue("proxy/port", p.port);
    s.setValue("proxy/user", p.user);
}

// When no location was saved, a fixed default text is returned.
QString LobbySettings::Location() const { return Open().value("location", QStringLiteral("上海")).toString(); }
void LobbySettings::SetLocation(const QString& text) { Open().setValue("location", text); }

// The name defaults to DefaultName until one is saved.
QString LobbySettings::ComputerTableName() const { return Open().value("computer/name", DefaultName()).toString(); }
void LobbySettings::SetComputerTableName(const QString& name) { Open().setValue("computer/name", name); }

}  // namespace sorvik::lobby
