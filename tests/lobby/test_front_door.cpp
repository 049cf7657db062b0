// The lobby's front door through its real widgets: the three ways in, joining a remembered
// server, a refusal said in words, hosting a game and a friend seated by an invitation. Real
// servers and table clients run on loopback addresses; each lobby has its own link folder.

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "E2eSupport.h"
#include "Invitation.h"
#include "KeyStore.h"
#include "LobbyApi.h"
#include "LobbySettings.h"
#include "LobbyWindow.h"
#include "LocalServer.h"
#include "QrCodeView.h"
#include "protocol/LoginKeys.h"
#include "protocol/Messages.h"

namespace sorvik::lobby {
namespace {

using test::WaitFor;

// Each test has a home of its own: config, data and runtime folders.
class FrontDoor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        for (const auto& [variable, folder] :
             {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_DATA_HOME", "data"},
              std::pair{"XDG_RUNTIME_DIR", "run"}}) {
            QDir().mkpath(home.filePath(folder));
            qputenv(variable, QFile::encodeName(home.filePath(folder)));
        }
        QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // On a developer's desktop the tests keep their keys out of the real secret store.
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) qputenv("SORVIK_KEY_STORE", "file");
    }
    LobbyOptions Options(const QString& linkFolder) const {
        LobbyOptions o;
        o.clientPath = QStringLiteral(SORVIK_CLIENT_PATH);
        o.programDir = QStringLiteral(SORVIK_PROGRAM_BIN);
        o.linkFolder = home.filePath(linkFolder);
        o.fields.lobbyTitle = DefaultLobbyTitle();
        return o;
    }
    QTemporaryDir home{QStringLiteral("/tmp/svkXXXXXX")};
};

template <typename W>
W* Find(QWidget& window, const char* name) {
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void Click(QWidget& window, const char* name) {
    auto* button = Find<QAbstractButton>(window, name);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void Type(QWidget& window, const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(window, name);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The inner parts of a spin box or a combo box (its line edit, its list) are named by it.
bool PartOfAnotherControl(const QWidget* w) {
    for (const QObject* p = w->parent(); p; p = p->parent())
        if (p->inherits("QAbstractSpinBox") || p->inherits("QComboBox")) return true;
    return false;
}

QString Status(QWidget& window) { return Find<QLabel>(window, "status")->text(); }

bool StatusSays(QWidget& window, const QString& words, double seconds) {
    return WaitFor([&] { return Status(window).contains(words); }, seconds);
}

// The lobby interface's port from a server's log.
int LobbyPortOf(test::ServerProcess& s) {
    s.Read();
    return QRegularExpression("event=lobby_listening host=\\S+ port=(\\d+)").match(s.log).captured(1).toInt();
}

// The table clients this test process started (children named "sorvik").
QList<pid_t> ClientChildren() {
    QList<pid_t> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0 || !line.left(close).endsWith("(sorvik")) continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1].toInt() == ::getpid()) pids << pid_t(entry.toInt());
    }
    return pids;
}

TEST(Invitations, ALinkReadsBackAndABadOneSaysWhy) {
    const Invitation in{"127.0.0.7", 24000, 24001, "friends", "ann", QString(64, 'a'), QByteArray(64, 'c')};
    EXPECT_EQ(Invitation::Find(in.Link()), in);
    // Inside a line of text, as a chat program passes it on; an IPv6 host; a lobby port left out.
    EXPECT_EQ(Invitation::Find("Join me! " + in.Link() + " see you"), in);
    Invitation v6 = in;
    v6.host = "::1";
    EXPECT_EQ(Invitation::Find(v6.Link()), v6);
    EXPECT_EQ(Invitation::Find("sorvik://h:30000/?name=bob&key=k")->lobbyPort, 30001);
    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        {"no link here", "no sorvik:// link"},
        {"sorvik://h:40000/t?name=ann&key=k", "port"},
        {"sorvik://h/t?name=ann&key=k", "port"},
        {"sorvik://h:24000/t?name=a%20b&key=k", "name"},
        {"sorvik://h:24000/t?name=ann", "key"},
        {"sorvik://h:24000/t?name=ann&key=a%24b", "key"},
        {"sorvik://h:24000/t?name=ann&key=k&fp=abc", "fingerprint"},
        {"sorvik://h:24000/a%20table?name=ann&key=k", "table"},
    };
    for (const auto& b : bad) {
        QString why;
        EXPECT_FALSE(Invitation::Find(QString::fromLatin1(b.text), &why)) << b.text;
        EXPECT_TRUE(why.contains(QString::fromLatin1(b.why))) << b.text << ": " << why.toStdString();
    }
}

TEST_F(FrontDoor, KeysAreKeptWhereTheWindowSaysOnlyForTheUser) {
    const QString folder = home.filePath("data/sorvik");
    KeyStore store(folder);
    bool written = false;
    store.Write("ann@127.0.0.7:24000", "k1", [&] { written = true; });
    ASSERT_TRUE(WaitFor([&] { return written; }, 10));
    QString read;
    store.Read("ann@127.0.0.7:24000", [&](const QString& key) { read = key; });
    ASSERT_TRUE(WaitFor([&] { return !read.isEmpty(); }, 10));
    EXPECT_EQ(read, "k1");
    if (store.UsesFile()) {
        // No secret store runs here: the file, readable by the user alone, and the window says so.
        EXPECT_TRUE(store.Describe().contains(store.FilePath()));
        const QFile::Permissions p = QFile::permissions(store.FilePath());
        EXPECT_TRUE(p & QFile::ReadOwner);
        EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    }
    store.Forget("ann@127.0.0.7:24000");
    read = "none";
    store.Read("ann@127.0.0.7:24000", [&](const QString& key) { read = key; });
    ASSERT_TRUE(WaitFor([&] { return read != "none"; }, 10));
    EXPECT_TRUE(read.isEmpty());
}

TEST_F(FrontDoor, EveryControlIsNamedReachableByKeyAndFitsASmallScreen) {
    LobbyWindow window(Options("links"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* pages = window.findChild<QStackedWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentWidget()->objectName(), "startPage");
    for (int i = 0; i < pages->count(); ++i) {
        for (QWidget* w : pages->widget(i)->findChildren<QWidget*>()) {
            if (w->focusPolicy() == Qt::NoFocus || PartOfAnotherControl(w)) continue;
            EXPECT_FALSE(w->accessibleName().isEmpty())
                << pages->widget(i)->objectName().toStdString() << ": " << w->metaObject()->className() << " "
                << w->objectName().toStdString();
        }
    }
    EXPECT_LE(window.minimumSizeHint().width(), 800);
    EXPECT_LE(window.minimumSizeHint().height(), 600);
    // The start screen's ways in by keyboard alone: Tab reaches "Join a server", Space opens it.
    Find<QLineEdit>(window, "computerName")->setFocus();
    for (int i = 0; i < 5 && QApplication::focusWidget()->objectName() != "joinServer"; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "joinServer");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(pages->currentWidget()->objectName(), "joinPage");
    // The protocol fields are on the developer page only.
    EXPECT_FALSE(Find<QLineEdit>(window, "field1")->isVisible());
    LobbyOptions debug = Options("links2");
    debug.debug = true;
    LobbyWindow developer(debug);
    developer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&developer));
    EXPECT_TRUE(Find<QLineEdit>(developer, "field1")->isVisible());
}

TEST_F(FrontDoor, PlayAgainstTheComputerInOneClickKeepsTheCoins) {
    LobbyWindow window(Options("links"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Type(window, "computerName", "dora");
    Click(window, "playComputer");
    ASSERT_TRUE(StatusSays(window, "You are at the table", 60)) << Status(window).toStdString();
    // The coins live in the user's data folder, and the name is remembered.
    EXPECT_TRUE(QFile::exists(home.filePath("data/sorvik/computer-table.sqlite")));
    EXPECT_EQ(LobbySettings().ComputerTableName(), "dora");
}

TEST_F(FrontDoor, JoinARememberedServerAndHearWhyALoginWasRefused) {
    const QString secret = home.filePath("secret");
    ASSERT_TRUE(LocalServer::WriteSecret(secret));
    test::ServerProcess server(QStringLiteral(SORVIK_SERVER_PATH),
                               {"--listen", "127.0.0.1", "--bots", "3", "--secret-file", secret, "--coins", "80000"});
    ASSERT_GT(server.port, 0) << server.log.toStdString();
    int lobbyPort = 0;
    ASSERT_TRUE(WaitFor([&] { return (lobbyPort = LobbyPortOf(server)) > 0; }, 10)) << server.log.toStdString();
    const QString key = LocalServer::IssueKey(secret, "ann");
    ASSERT_FALSE(key.isEmpty());
    // Ann used this server before: the lobby remembers it, and her key.
    const RememberedServer used{"127.0.0.1", server.port, lobbyPort, "ann", {}};
    LobbySettings().Remember(used);
    bool kept = false;
    KeyStore store(home.filePath("data/sorvik"));
    store.Write(used.KeyAccount(), key, [&] { kept = true; });
    ASSERT_TRUE(WaitFor([&] { return kept; }, 10));

    LobbyWindow window(Options("links"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Click(window, "joinServer");
    EXPECT_EQ(Find<QLineEdit>(window, "host")->text(), "127.0.0.1");
    EXPECT_EQ(Find<QSpinBox>(window, "port")->value(), server.port);
    ASSERT_TRUE(WaitFor([&] { return Find<QLineEdit>(window, "key")->text() == key; }, 10));
    Click(window, "signIn");
    ASSERT_TRUE(StatusSays(window, "Signed in", 10)) << Status(window).toStdString();
    ASSERT_TRUE(WaitFor([&] { return Find<QLabel>(window, "account")->text().contains("80,000 coins"); }, 10))
        << Find<QLabel>(window, "account")->text().toStdString();

    // Ann is at a table already (another computer of hers): the second login is refused, and
    // the lobby says why in words.
    QTcpSocket elsewhere;
    elsewhere.connectToHost("127.0.0.1", quint16(server.port));
    ASSERT_TRUE(elsewhere.waitForConnected(5000));
    protocol::Login login;
    login.name = "ann";
    // Her other computer's lobby got a ticket for the key, as this one does.
    login.key = TicketFor(*ReadSecretFile(secret, nullptr), "ann", 0, QDateTime::currentSecsSinceEpoch());
    const auto frame = login.Encode();
    ASSERT_TRUE(frame);
    elsewhere.write(reinterpret_cast<const char*>(frame->data()), qint64(frame->size()));
    ASSERT_TRUE(WaitFor([&] { return server.log.contains("name=ann kind=login") || (server.Read(), false); }, 10));
    Click(window, "quickSeat");
    ASSERT_TRUE(StatusSays(window, "already at a table", 30)) << Status(window).toStdString();
    // The table list, refreshed while the page is open, shows where she sits.
    auto* tables = Find<QTreeWidget>(window, "tables");
    ASSERT_TRUE(
        WaitFor([&] { return tables->topLevelItemCount() == 1 && tables->topLevelItem(0)->text(1) == "ann"; }, 15));
    EXPECT_EQ(tables->topLevelItem(0)->text(2), "3");  // three bots, who give their seats up to people
    EXPECT_EQ(tables->topLevelItem(0)->text(4), "3");
}

TEST_F(FrontDoor, ALostTableIsOfferedBackWhileItsSeatIsHeld) {
    const QString secret = home.filePath("secret");
    ASSERT_TRUE(LocalServer::WriteSecret(secret));
    test::ServerProcess server(QStringLiteral(SORVIK_SERVER_PATH), {"--listen", "127.0.0.1", "--bots", "3",
                                                                    "--secret-file", secret, "--start-seconds", "1"});
    ASSERT_GT(server.port, 0) << server.log.toStdString();
    int lobbyPort = 0;
    ASSERT_TRUE(WaitFor([&] { return (lobbyPort = LobbyPortOf(server)) > 0; }, 10));
    LobbyWindow window(Options("links"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Click(window, "joinServer");
    Type(window, "host", "127.0.0.1");
    Find<QSpinBox>(window, "port")->setValue(server.port);
    Click(window, "advancedToggle");
    Find<QSpinBox>(window, "lobbyPort")->setValue(lobbyPort);  // the server chose it: not the game port + 1
    Type(window, "name", "bea");
    Type(window, "key", LocalServer::IssueKey(secret, "bea"));
    Click(window, "signIn");
    ASSERT_TRUE(StatusSays(window, "Signed in", 10)) << Status(window).toStdString();
    Click(window, "quickSeat");
    ASSERT_TRUE(StatusSays(window, "You are at the table", 60)) << Status(window).toStdString();
    // In the middle of a hand the table client dies: the server holds the seat, and the lobby,
    // back in front, offers the way back.
    ASSERT_TRUE(WaitFor([&] { return server.Lines("turn").size() > 0; }, 30)) << server.log.toStdString();
    const QList<pid_t> clients = ClientChildren();
    ASSERT_EQ(clients.size(), 1);
    ASSERT_EQ(::kill(clients[0], SIGKILL), 0);
    ASSERT_TRUE(WaitFor([&] { return !server.Lines("seat_held").isEmpty(); }, 10)) << server.log.toStdString();
    auto* back = Find<QPushButton>(window, "backToTable");
    ASSERT_TRUE(WaitFor([&] { return back->isVisible(); }, 10)) << Status(window).toStdString();
    EXPECT_TRUE(Status(window).contains("unexpectedly")) << Status(window).toStdString();
    EXPECT_TRUE(Status(window).contains("held")) << Status(window).toStdString();
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(StatusSays(window, "You are at the table", 60)) << Status(window).toStdString();
    EXPECT_TRUE(WaitFor([&] { return !server.Lines("login").filter("name=bea kind=take_back").isEmpty(); }, 10));
    EXPECT_FALSE(back->isVisible());
}

TEST_F(FrontDoor, AHostsInvitationSeatsAFriendAtTheHostsTable) {
    const QHostAddress address = LocalServer::FreeLoopbackAddress();
    ASSERT_FALSE(address.isNull());
    LobbyWindow host(Options("host-links"));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    Click(host, "hostGame");
    auto* listen = Find<QComboBox>(host, "listen");
    listen->setFocus();
    listen->lineEdit()->selectAll();
    QTest::keyClicks(listen->lineEdit(), address.toString());
    Find<QSpinBox>(host, "hostPort")->setValue(0);  // any free port
    Type(host, "hostName", "hugo");
    Click(host, "startHosting");
    ASSERT_TRUE(StatusSays(host, "Your game is running", 20)) << Status(host).toStdString();
    EXPECT_TRUE(Find<QLabel>(host, "hostInfo")->text().contains(address.toString()));
    Click(host, "sitDown");
    ASSERT_TRUE(StatusSays(host, "You are at the table", 60)) << Status(host).toStdString();

    Type(host, "friendName", "ann");
    Click(host, "makeInvitation");
    const QString link = Find<QLineEdit>(host, "invitationLink")->text();
    ASSERT_TRUE(link.startsWith("sorvik://")) << link.toStdString();
    EXPECT_GT(Find<QrCodeView>(host, "invitationQr")->Width(), 20);
    const auto invitation = Invitation::Find(link);
    ASSERT_TRUE(invitation);
    EXPECT_EQ(invitation->host, address.toString());
    EXPECT_EQ(invitation->table, "friends");

    // The friend pastes it into a lobby of her own and is seated with the host.
    LobbyWindow friendLobby(Options("friend-links"));
    friendLobby.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&friendLobby));
    Click(friendLobby, "joinServer");
    Type(friendLobby, "invitation", "Come and play: " + link);
    Click(friendLobby, "useInvitation");
    ASSERT_TRUE(StatusSays(friendLobby, "You are at the table", 60)) << Status(friendLobby).toStdString();
    EXPECT_TRUE(Find<QLineEdit>(friendLobby, "invitation")->text().isEmpty());  // the key is not left showing
    LobbyApi api;
    api.SetServer(address.toString(), invitation->lobbyPort);
    QList<ListedTable> tables;
    bool listed = false;
    api.Tables([&](const ApiAnswer& a, const QList<ListedTable>& t) {
        listed = a.Ok();
        tables = t;
    });
    ASSERT_TRUE(WaitFor([&] { return listed; }, 10));
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0].name, "friends");
    EXPECT_EQ(QSet<QString>(tables[0].people.begin(), tables[0].people.end()), (QSet<QString>{"hugo", "ann"}));
    // The friend's lobby remembers the server, with the invitation's table and certificate.
    ASSERT_FALSE(LobbySettings().Servers().isEmpty());
    EXPECT_EQ(LobbySettings().Servers().first().table, "friends");
    ASSERT_EQ(invitation->fingerprint.size(), 64);
    EXPECT_EQ(LobbySettings().Fingerprint(address.toString(), invitation->lobbyPort), invitation->fingerprint);

    // An invitation naming another certificate (someone in between): the lobby sends nothing.
    Invitation forged = *invitation;
    forged.fingerprint = QByteArray(64, 'a');
    LobbyWindow third(Options("third-links"));
    third.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&third));
    Click(third, "joinServer");
    Type(third, "invitation", forged.Link());
    Click(third, "useInvitation");
    ASSERT_TRUE(StatusSays(third, "certificate is not the one expected", 20)) << Status(third).toStdString();
    EXPECT_TRUE(Find<QLabel>(third, "account")->text().isEmpty());

    // Closing the game tells the table; the friend's lobby comes back and says what happened.
    Click(host, "stopHosting");
    EXPECT_FALSE(Find<QPushButton>(host, "sitDown")->isEnabled());
    EXPECT_TRUE(StatusSays(friendLobby, "The table has ended", 30)) << Status(friendLobby).toStdString();
}

}  // namespace
}  // namespace sorvik::lobby
