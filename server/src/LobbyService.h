#pragma once
// The lobby interface beside the game port: JSON over HTTP for the lobby program, read-only
// but for seat reservations. The game's frames stay on the game port.
//
//   GET  /tables   the tables people sit at: id, name, the people and bots, hands, free seats
//   POST /seat     {"name": N, "key": K, "table": T} or {..., "table_id": ID}: N's next login
//                  sits at the table called T (opened then if there is none), or at the listed
//                  table ID, within a minute; the key is checked as a login's. Answers
//                  {"table": T, "people": n, "seconds": 60}, or {"error": why} with 400 (a
//                  malformed request), 403 (the key), 404 (no such table), 409 (the table is
//                  full) or 503 (the server takes no people).
//   POST /account  {"name": N, "key": K}: N's coins, wins, losses and level from the ledger,
//                  the table N sits at, and why N's last login was refused (a few minutes).
//   POST /ticket   {"name": N, "key": K}: a session ticket for N's programs to log in with
//                  (issued keys only; 404 otherwise): {"ticket": T, "seconds": 300}.
//
// With issued keys the interface speaks TLS only (keys travel in its requests), with a
// certificate the players pin by its fingerprint.
// Every body is at most 4 KiB; reservations are bounded by the links the server holds.

#include <QHostAddress>
#include <QHttpServer>

#include "Tls.h"

namespace sorvik::server {

class Server;

class LobbyService {
public:
    explicit LobbyService(Server& server);
    // Listens at `address`; port 0 picks a free one in 20000..32767. The port, or 0.
    int Listen(const QHostAddress& address, int port);
    // Speaks TLS with this identity (before Listen).
    void UseTls(const TlsIdentity& identity);

private:
    Server& server_;
    QHttpServer http_;
};

}  // namespace sorvik::server
