#pragma once
// The lobby's window: the start screen and its three ways to a seat (the computer's table, a
// server to join, a game hosted for friends), what happened said in words, and a developer
// page of the 13 protocol fields and the lobby's orders (--debug). Every message of the lobby
// link is logged, in the window's details and on standard output; orders can also come one per
// line on standard input.

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "ClientCommandLine.h"
#include "ClientLauncher.h"
#include "Invitation.h"
#include "LobbyApi.h"
#include "LobbySettings.h"
#include "Pages.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSocketNotifier;
class QStackedWidget;
class QTimer;

namespace sorvik::lobby {

class KeyStore;
class LocalServer;
class PortMapper;

struct LobbyOptions {
    ClientFields fields;  // the developer page's fields, from the command line
    QString clientPath;   // the table client
    QString programDir;   // where sorvik-server and sorvik-relay are
    QString linkFolder;   // the lobby link's folder; empty: the default
    bool debug = false;   // the developer page and the details shown
    QString seed;         // the computer's table's seed; empty: random
};

class LobbyWindow final : public QWidget {
public:
    explicit LobbyWindow(const LobbyOptions& options);
    ~LobbyWindow() override;

    // The three ways in.
    void PlayAgainstComputer();
    void ShowJoin();
    void ShowHost();
    // An invitation (pasted or opened as a link): fills the join page, signs in and sits down.
    void UseInvitation(const Invitation& invitation);

    // Starts the client with the developer page's fields (or again with the last seat's);
    // refused while one runs. With a table name, a seat at that table is reserved at the
    // server's lobby interface first.
    void StartClient();
    // The developer page's client sits at the table of this name; the server's lobby interface
    // is at this port.
    void SetTable(const QString& name, int lobbyPort);
    // The computer's table starts with this name in the fields (the --demo path).
    void PlayAgainstComputerAs(const QString& name);
    // Posts `message` to the client's window and logs whether it was there.
    void PostOrder(uint32_t message, uint32_t wParam = 0);
    // Orders read from standard input, one per line; end of input leaves the lobby running.
    void ListenToStandardInput();
    // Ends the client (if it runs), any server the lobby runs, and the program.
    void Quit();

    void Log(const QString& text);
    // What happened, in words, at the top of the window (and in the log).
    void Say(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One visit to a table: the fields the client got, and the lobby interface that knows
    // about the seat (none for the developer page without a table).
    struct Visit {
        ClientFields fields;
        QString apiHost;
        int apiPort = 0;
        int tableId = 0;
        QString tableName;
        QNetworkProxy proxy{QNetworkProxy::NoProxy};  // the way to that interface
        QByteArray pin;                               // that interface's certificate; empty: the first seen
        bool keyWithoutInterface = false;  // typed fields: the key goes as it is if no interface answers
    };

    void BuildDeveloperPage(const ClientFields& fields);
    ClientFields DeveloperFields() const;
    ClientFields JoinFields() const;
    void ApplyDefaults(ClientFields& f) const;
    void Seat(const Visit& visit);
    void Launch(const Visit& visit);
    // Starts the table with the visit's fields, the key replaced by a session ticket from the
    // server's lobby interface when it gives tickets.
    void LaunchWithTicket(const Visit& visit);
    void OnClientEvent(ClientLauncher::Event e);
    void AfterTable();
    void SayWhyRefused();

    void SignIn(bool thenSeat);
    void RefreshJoin();
    void ShowTables(const QList<ListedTable>& tables);
    void SitFromJoin(bool selected);
    void FillFromRemembered(int index);
    void FillRemembered();
    // The lobby interface of a visit's server.
    LobbyApi& VisitApi(const Visit& visit);
    // The way to the join page's server: its SOCKS5 proxy when one is set.
    QNetworkProxy JoinProxy() const;

    void StartHosting();
    void StopHosting();
    void MakeInvitation();
    void SitDownAtHostedTable();
    QString DataFolder() const;

    void ReadStandardInput();
    void RunOrder(const QString& order);
    void RaiseLobby();

    LobbyOptions options_;
    LobbySettings settings_;
    ClientLauncher launcher_;
    LobbyApi* visitApi_ = nullptr;  // the server of the table being visited
    LobbyApi* joinApi_ = nullptr;   // the server the join page signed in to
    KeyStore* keys_ = nullptr;
    LocalServer* computer_ = nullptr;  // the computer's table
    LocalServer* hosted_ = nullptr;    // the game hosted for friends
    PortMapper* mapper_ = nullptr;
    std::unique_ptr<QTemporaryDir> computerSecret_;
    QTimer* refresh_ = nullptr;

    Visit lastVisit_;
    bool haveVisit_ = false;
    bool refused_ = false;
    bool lostLink_ = false;
    bool quitting_ = false;
    bool signedIn_ = false;
    QString pendingTable_;  // an invitation's table, sat at once signed in
    QByteArray pendingPin_;
    bool ticketing_ = false;  // a ticket is being asked for  // an invitation's certificate fingerprint, for its server
    QString developerTable_;
    int developerLobbyPort_ = 0;
    bool reserving_ = false;

    QLabel* status_ = nullptr;
    QPushButton* backToTable_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    StartPage start_;
    JoinPage join_;
    HostPage host_;
    QWidget* developer_ = nullptr;
    QLineEdit* edits_[kFieldCount] = {};  // the custom-titles entry stays null: a check box
    QCheckBox* customTitles_ = nullptr;
    QPushButton* detailsToggle_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    std::unique_ptr<QSocketNotifier> stdin_;
    QByteArray stdinPending_;
};

}  // namespace sorvik::lobby
