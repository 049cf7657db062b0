// The client in this process (offscreen, real TCP, real time) at tables of the reference
// server with bots.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include "E2eSupport.h"
#include "protocol/LoginKeys.h"
#include "Fakes.h"
#include "platform/QtEventLoop.h"
#include "platform/QtStreamSocket.h"
#include "chat/ChatWindows.h"
#include "results/ResultWindows.h"
#include "app/TableClient.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"
#include "platform/RelayPeerTransport.h"
#include "video/JpegFrameCodec.h"
#include "video/QtCameraCapture.h"
#include "video/VideoDisplay.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// sorvik-server on a free loopback port, its log lines collected.
struct Server : ServerProcess {
    explicit Server(const QStringList& options, const QString& address = "127.0.0.1")
        : ServerProcess(QStringLiteral(SORVIK_SERVER_PATH), QStringList{"--listen", address} + options) {}
};

// One client with the real loop and socket, the lobby and the desktop faked.
struct Client {
    Client(int port, const QString& user, CaptureDevice* camera = nullptr, const QString& host = "127.0.0.1",
           const QString& key = "key") {
        lobby.lobbyTitle = QString::fromUtf8("Morvel山庄");
        client =
            std::make_unique<TableClient>(ClientSeams{loop, socket, lobby, desktop, sound, nullptr, nullptr, camera});
        client->Load(QStringLiteral("%1$%2$%3$%4$x$0$$0$$$0$Morvel山庄$$").arg(user, key, host).arg(port));
    }
    TableState& s() { return client->state(); }
    const TableControls& controls() { return client->form().ControlsForInspection(); }
    QtEventLoop loop;
    QtStreamSocket socket;
    FakeLobbyLink lobby;
    FakeDesktop desktop;
    FakeSoundDevice sound;
    std::unique_ptr<TableClient> client;
};

const QStringList kQuickBots = {"--seed", "11", "--think-ms", "150", "--ready-ms", "700", "--start-seconds", "1"};

QStringList WithBots(int n) { return kQuickBots + QStringList{"--bots", QString::number(n)}; }

int Seated(Client& c) {
    int n = 0;
    for (int p = 0; p < 4; ++p) n += c.controls().Nid[p]->Caption().isEmpty() ? 0 : 1;
    return n;
}

}  // namespace

TEST(ServerTable, SeatedWithThreeBotsAndTheirReadyMarks) {
    Server server(kQuickBots);
    ASSERT_GT(server.port, 0);
    Client c(server.port, "alice");
    ASSERT_TRUE(WaitFor([&] { return c.client->session().LoginAccepted; }, 10));
    ASSERT_TRUE(WaitFor([&] { return Seated(c) == 4; }, 10));
    EXPECT_EQ(c.s().SeatedCount, 4);
    EXPECT_EQ(c.s().Seats[0].AccountName, "alice");
    for (int p = 1; p <= 3; ++p) EXPECT_FALSE(c.s().Seats[p].AccountName.isEmpty()) << p;
    EXPECT_EQ(c.controls().Cash[1]->Caption(), QString::fromUtf8("********金币"));
    // The bots get ready.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (int p = 1; p <= 3; ++p)
                if (!c.controls().OK[p]->isVisibleTo(c.controls().Pic1)) return false;
            return true;
        },
        10));
}

TEST(ServerTable, TwoPeopleShareATableAndOneLeavingLeavesABotInTheSeat) {
    Server server(kQuickBots);  // at most three bots a table, as by default
    ASSERT_GT(server.port, 0);
    Client a(server.port, "anna");
    ASSERT_TRUE(WaitFor([&] { return Seated(a) == 4; }, 10));
    Client b(server.port, "bert");
    auto positionOf = [](Client& x, const QString& account) {
        for (int p = 1; p <= 3; ++p)
            if (x.s().Seats[p].AccountName == account) return p;
        return 0;
    };
    // Bert takes a bot's seat at Anna's table; no second table is opened.
    ASSERT_TRUE(WaitFor([&] { return Seated(b) == 4 && positionOf(a, "bert") > 0; }, 30));
    EXPECT_EQ(server.Lines("table_open").size(), 1);
    EXPECT_GT(positionOf(b, "anna"), 0);
    const int bertAt = positionOf(a, "bert");
    QTest::mouseClick(b.controls().AnNiu[8], Qt::LeftButton);  // 退出
    ASSERT_TRUE(b.client->exitWindows().frmExit().isVisible());
    QTest::mouseClick(b.client->exitWindows().frmExit().pbCloseMe, Qt::LeftButton);
    // Anna is told, a bot sits down in Bert's seat, and the table plays on without ending.
    ASSERT_TRUE(WaitFor([&] { return positionOf(a, "bert") == 0; }, 60));
    ASSERT_TRUE(WaitFor([&] { return a.s().Seats[bertAt].AccountName.startsWith("bot-"); }, 30));
    EXPECT_FALSE(a.client->exitWindows().frmOtherExit().isVisible());
    EXPECT_FALSE(a.s().Closed());
    const int before = a.client->settlement().GameCount;
    ASSERT_TRUE(WaitFor([&] { return a.client->settlement().GameCount > before; }, 120));
    EXPECT_TRUE(server.Lines("table_end").isEmpty());
    EXPECT_FALSE(a.desktop.ended);
}

TEST(ServerTable, AServerStoppedWithSigtermShowsEveryTableItsNotice) {
    Server server(WithBots(2));
    ASSERT_GT(server.port, 0);
    Client a(server.port, "anna");
    Client b(server.port, "bert");
    ASSERT_TRUE(WaitFor([&] { return a.s().Playing() && b.s().Playing(); }, 30));
    server.process.terminate();  // SIGTERM, as systemctl stop sends
    for (Client* c : {&a, &b}) {
        ASSERT_TRUE(WaitFor([&] { return c->client->exitWindows().frmOtherExit().isVisible(); }, 15));
        EXPECT_EQ(c->client->exitWindows().frmOtherExit().Label1->Caption(),
                  QString::fromUtf8("服务器已关闭，游戏结束！"));
    }
    ASSERT_TRUE(WaitFor([&] { return server.process.state() == QProcess::NotRunning; }, 10));
    EXPECT_EQ(server.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.process.exitCode(), 0);
    EXPECT_EQ(server.Lines("signal").size(), 1);
    EXPECT_EQ(server.Lines("stopping").size(), 1);
    // The notice's button hands the screen back to the lobby.
    a.lobby.posted.clear();
    QTest::mouseClick(a.client->exitWindows().frmOtherExit().imgOK, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !a.lobby.posted.empty(); }, 5));
    const auto codes = a.lobby.Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), kScRestore), codes.end());
}

TEST(ServerTable, ALinkCutDuringAHandReconnectsAndSettlesWithTheServersCoins) {
    // The client's own reconnect against the real server: the network between them fails in the
    // middle of a hand; the server holds the seat, the client logs in again with its session tag,
    // gets what it missed and settles the hand as the server did.
    Server server(kQuickBots + QStringList{"--turn-seconds", "3"});
    ASSERT_GT(server.port, 0);
    Forwarder network(server.port);
    ASSERT_GT(network.Port(), 0);
    Client c(network.Port(), "rita");
    ASSERT_TRUE(WaitFor([&] { return c.s().Playing() && !server.Lines("turn").isEmpty(); }, 30));
    const int before = c.client->settlement().GameCount;
    network.Cut();
    ASSERT_TRUE(WaitFor([&] { return !server.Lines("seat_held").isEmpty(); }, 10));
    ASSERT_TRUE(WaitFor([&] { return !server.Lines("reconnect").isEmpty(); }, 30)) << server.log.toStdString();
    EXPECT_EQ(network.Links(), 2);
    EXPECT_TRUE(server.log.contains(QRegularExpression("event=login conn=\\d+ name=rita kind=reconnect table=1")));
    ASSERT_TRUE(WaitFor([&] { return c.client->settlement().GameCount > before; }, 120)) << server.log.toStdString();
    ASSERT_TRUE(WaitFor([&] { return !server.Lines("hand_end").isEmpty(); }, 5));
    const QStringList coins =
        QRegularExpression("coins=([0-9|]+)").match(server.Lines("hand_end").value(0)).captured(1).split('|');
    EXPECT_EQ(PlainAmount(c.s().Profiles[0].Coins), coins.value(BitIndex(c.s().Seats[0].SeatBit)));
    EXPECT_FALSE(c.desktop.ended);
    EXPECT_FALSE(c.s().Closed());
}

TEST(ServerTable, AReconnectToAServerStartedAgainIsRefusedNotSeatedAnew) {
    // The server goes down without a word during a hand (a crash) and is started again on the
    // same port: the client's reconnect finds no seat held for it.
    const int port = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    const QStringList options = QStringList{"--listen", "127.0.0.1", "--port", QString::number(port)} + kQuickBots;
    QProcess first;
    first.start(QStringLiteral(SORVIK_SERVER_PATH), options);
    ASSERT_TRUE(first.waitForStarted(5000));
    QString firstLog;
    ASSERT_TRUE(WaitFor(
        [&] {
            firstLog += QString::fromUtf8(first.readAllStandardError());
            return firstLog.contains("event=listening");
        },
        10));
    Client c(port, "anna");
    ASSERT_TRUE(WaitFor([&] { return c.s().Playing(); }, 30));
    first.kill();
    first.waitForFinished(5000);
    QProcess again;
    again.start(QStringLiteral(SORVIK_SERVER_PATH), options);
    ASSERT_TRUE(again.waitForStarted(5000));
    QString log;
    // The box, then the lobby gets the screen back and the program ends (the fake desktop
    // ends it by throwing).
    bool restoredWhileShown = false;
    c.desktop.whileShown = [&] {
        const auto codes = c.lobby.Codes();
        restoredWhileShown = std::find(codes.begin(), codes.end(), kScRestore) != codes.end();
    };
    try {
        WaitFor(
            [&] {
                log += QString::fromUtf8(again.readAllStandardError());
                return c.desktop.ended;
            },
            60);
    } catch (const ProgramEnded&) {
    }
    ASSERT_TRUE(c.desktop.ended) << log.toStdString();
    ASSERT_EQ(c.desktop.boxes.size(), 1u);
    EXPECT_EQ(c.desktop.boxes[0].first, QString::fromUtf8("重连服务器失败，退出后请重新入座！"));
    EXPECT_FALSE(restoredWhileShown);
    const auto codes = c.lobby.Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), kScRestore), codes.end());
    WaitFor([&] { return (log += QString::fromUtf8(again.readAllStandardError())).contains("reconnect_refused"); }, 5);
    EXPECT_TRUE(log.contains("event=reconnect_refused")) << log.toStdString();
    EXPECT_FALSE(log.contains("event=seat ")) << log.toStdString();
    again.kill();
    again.waitForFinished(5000);
}

TEST(ServerTable, PublicAndPrivateChatGoThroughTheServer) {
    Server server(WithBots(2));
    ASSERT_GT(server.port, 0);
    Client a(server.port, "anna");
    Client b(server.port, "bert");
    ASSERT_TRUE(WaitFor([&] { return Seated(a) == 4 && Seated(b) == 4; }, 15));
    auto last = [](Client& x) {
        return x.client->chatPanels().Talk().Text1->Items().value(x.client->chatPanels().Talk().Text1->count() - 1);
    };
    const QString annaNick = a.s().Profiles[0].NickName, bertNick = b.s().Profiles[0].NickName;
    a.controls().Chat->setText("hello");
    emit a.controls().AnNiu[0]->clicked();
    // (The table's own lines, such as the one saying it is full, are in the list too.)
    ASSERT_TRUE(WaitFor([&] { return last(a).endsWith("hello") && last(b).endsWith("hello"); }, 10));
    EXPECT_EQ(last(a), QString::fromUtf8("你说道： hello"));
    EXPECT_EQ(last(b), annaNick + QString::fromUtf8("说道： hello"));
    // A line from another player blinks 聊天 for a few seconds; one's own line does not.
    EXPECT_TRUE(b.client->transport().Slots.ChatBlinkSlot.Armed);
    EXPECT_GT(b.client->pumpState().ChatBlinkCount, 0);
    EXPECT_FALSE(a.client->transport().Slots.ChatBlinkSlot.Armed);
    EXPECT_EQ(a.client->pumpState().ChatBlinkCount, 0);
    // Bert whispers to Anna through her head picture.
    int annaAt = 0;
    for (int p = 1; p <= 3; ++p)
        if (b.s().Seats[p].AccountName == "anna") annaAt = p;
    ASSERT_GT(annaAt, 0);
    emit b.controls().Tou[annaAt]->clicked();
    b.controls().Chat->setText(b.controls().Chat->text() + "psst");
    emit b.controls().AnNiu[0]->clicked();
    ASSERT_TRUE(WaitFor([&] { return last(a).endsWith("psst") && last(b).endsWith("psst"); }, 10));
    EXPECT_EQ(last(a), bertNick + QString::fromUtf8("对你说道： psst"));
    EXPECT_EQ(last(b), QString::fromUtf8("你对") + annaNick + QString::fromUtf8("说道： psst"));
}

TEST(ServerTable, AnOperatorNoticeEndsTheTableWithItsText) {
    Server server(kQuickBots);
    ASSERT_GT(server.port, 0);
    Client c(server.port, "carl");
    ASSERT_TRUE(WaitFor([&] { return Seated(c) == 4; }, 10));
    const QString table = QRegularExpression("table=(\\d+)").match(server.Lines("seat").value(0)).captured(1);
    ASSERT_FALSE(table.isEmpty());
    server.Command("notice " + table.toUtf8() + " " + QString::fromUtf8("服务器维护").toUtf8());
    ASSERT_TRUE(WaitFor([&] { return c.client->exitWindows().frmOtherExit().isVisible(); }, 10));
    EXPECT_EQ(c.client->exitWindows().frmOtherExit().Label1->Caption(), QString::fromUtf8("服务器维护"));
}

TEST(ServerTable, ThreeHandsThroughTheButtonsSettleWithTheSameCoins) {
    // The server's own limit far beyond the client's 15 s clock, so that the client acts first
    // in hand 3 however slow the machine (or a sanitizer build) is.
    Server server(kQuickBots + QStringList{"--turn-seconds", "60"});
    ASSERT_GT(server.port, 0);
    Client c(server.port, "dora");
    ASSERT_TRUE(WaitFor([&] { return Seated(c) == 4; }, 10));
    const TableControls& f = c.controls();
    auto click = [](PictureBox* b) { emit b->clicked(); };
    bool raised = false, looked = false, compared = false, markerChosen = false, timedOut = false;
    int markedSeat = -1;  // the seat whose marker was clicked
    int settled = 0;
    int actedInTurn = -1;
    int turnNumber = 0;
    bool wasMyTurn = false;
    // Four hands at least, and more (up to eight) until a compare came up.
    while (settled < 4 || (!compared && settled < 8)) {
        const int before = c.client->settlement().GameCount;
        ASSERT_TRUE(WaitFor(
            [&] {
                // A new local turn: act by the plan of this hand.
                if (c.s().MyTurn && !wasMyTurn) ++turnNumber;
                wasMyTurn = c.s().MyTurn;
                if (c.s().MyTurn && actedInTurn != turnNumber) {
                    actedInTurn = turnNumber;
                    const int hand = settled + 1;
                    auto offered = [&](int k) { return c.client->actionButtons().Offered(k); };
                    if (hand == 1 && offered(7)) {
                        click(f.Operation[7]);
                        raised = true;
                        click(f.Operation[2]);
                    } else if (hand != 1 && hand != 3 && offered(1) && !c.s().HasLooked[0]) {
                        click(f.Operation[1]);
                        looked = true;
                    } else if (hand != 1 && hand != 3 && offered(3)) {
                        click(f.Operation[3]);
                        compared = true;
                        for (int k = 0; k < 3 && !markerChosen; ++k)
                            if (f.bipai[size_t(k)]->isVisibleTo(f.Pic1)) {
                                markedSeat = BitIndex(c.s().Seats[size_t(k) + 1].SeatBit);
                                click(f.bipai[size_t(k)]);
                                markerChosen = true;
                            }
                    } else if (hand == 3) {
                        timedOut = true;  // let the turn run out
                    } else if (offered(2)) {
                        click(f.Operation[2]);
                    } else if (offered(0)) {
                        click(f.Operation[0]);
                    }
                }
                return c.client->settlement().GameCount > before;
            },
            120))
            << "hand " << settled + 1;
        ++settled;
        // Both sides agree on the local player's coins after the settlement.
        ASSERT_TRUE(WaitFor([&] { return server.Lines("hand_end").size() >= static_cast<qsizetype>(settled); }, 5));
        const QString coins =
            QRegularExpression("coins=(\\d+)").match(server.Lines("hand_end")[settled - 1]).captured(1);
        EXPECT_EQ(PlainAmount(c.s().Profiles[0].Coins), coins) << "hand " << settled;
        click(f.AnNiu[2]);  // continue at once
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(compared);
    EXPECT_TRUE(timedOut);
    // What the server took from this client, not what the test clicked: the actions it sent
    // (forced=0: not the server acting for it), the hand it let its own clock run out in, and
    // the seat it chose to compare with.
    const int me = BitIndex(c.s().Seats[0].SeatBit);
    auto took = [&](const QString& pattern) {
        return !server.Lines("turn").filter(QRegularExpression(pattern.arg(me))).isEmpty();
    };
    EXPECT_TRUE(took("hand=1 action=stake actor=%1 units=\\d+ forced=0")) << server.log.toStdString();
    EXPECT_TRUE(took("action=look actor=%1 units=0 forced=0"));
    EXPECT_TRUE(took("action=compare actor=%1 units=\\d+ forced=0"));
    EXPECT_TRUE(took("hand=3 action=(give_up|compare) actor=%1 units=\\d+ forced=0"))
        << "the client's own turn clock acted in hand 3";
    EXPECT_TRUE(server.Lines("turn_limit").filter(QStringLiteral("seat=%1").arg(me)).isEmpty());
    if (markerChosen) {
        const QString chosen =
            QStringLiteral("action=compare actor=%1 .* compared=(%1-%2|%2-%1)$").arg(me).arg(markedSeat);
        EXPECT_FALSE(server.Lines("turn").filter(QRegularExpression(chosen)).isEmpty())
            << "the compare went to seat " << markedSeat;
        EXPECT_TRUE(server.Lines("target_resolved").isEmpty());
    } else {
        std::printf("note: no compare with a choice of target came up at this seed\n");
    }
    EXPECT_FALSE(c.desktop.ended);
}

TEST(ServerTable, ACompareWithAChoiceOfTargetThroughTheMarkers) {
    // Three people and one bot: two of them always look, so the third has two lookers to
    // choose from when it compares.
    Server server(WithBots(1));
    ASSERT_GT(server.port, 0);
    Client a(server.port, "ann");
    Client b(server.port, "ben");
    Client c(server.port, "cat");
    ASSERT_TRUE(WaitFor([&] { return Seated(a) == 4 && Seated(b) == 4 && Seated(c) == 4; }, 15));
    auto click = [](PictureBox* p) { emit p->clicked(); };
    auto looker = [&](Client& x) {
        if (!x.s().MyTurn) return;
        if (x.client->actionButtons().Offered(1) && !x.s().HasLooked[0])
            click(x.controls().Operation[1]);
        else if (x.client->actionButtons().Offered(2))
            click(x.controls().Operation[2]);
        else if (x.client->actionButtons().Offered(0))
            click(x.controls().Operation[0]);
    };
    bool chose = false;
    int markedSeat = -1;  // the seat whose marker Ann clicked
    int hands = 0;
    while (!chose && hands < 6) {
        const int before = a.client->settlement().GameCount;
        const int beforeB = b.client->settlement().GameCount, beforeC = c.client->settlement().GameCount;
        ASSERT_TRUE(WaitFor(
            [&] {
                looker(b);
                looker(c);
                if (a.s().MyTurn && !a.client->compare().ComparePending) {
                    int looked = 0;
                    for (int p = 1; p <= 3; ++p) looked += a.s().HasLooked[p] ? 1 : 0;
                    if (a.client->actionButtons().Offered(3) && looked >= 2 && a.s().ActiveCount > 2) {
                        click(a.controls().Operation[3]);
                        for (int k = 0; k < 3 && !chose; ++k)
                            if (a.controls().bipai[size_t(k)]->isVisibleTo(a.controls().Pic1)) {
                                markedSeat = BitIndex(a.s().Seats[size_t(k) + 1].SeatBit);
                                click(a.controls().bipai[size_t(k)]);
                                chose = true;
                            }
                    } else if (a.client->actionButtons().Offered(2)) {
                        click(a.controls().Operation[2]);
                    }
                }
                return a.client->settlement().GameCount > before;
            },
            120))
            << "hand " << hands + 1;
        ++hands;
        // Each client reads its result frames on its own pump tick: wait for all three.
        ASSERT_TRUE(WaitFor(
            [&] { return b.client->settlement().GameCount > beforeB && c.client->settlement().GameCount > beforeC; },
            5))
            << "hand " << hands;
        for (Client* x : {&a, &b, &c}) click(x->controls().AnNiu[2]);
    }
    EXPECT_TRUE(chose);
    // The server compared Ann with the seat she marked, as she asked.
    const int annSeat = BitIndex(a.s().Seats[0].SeatBit);
    const QString asked =
        QStringLiteral("action=compare actor=%1 .* compared=(%1-%2|%2-%1)$").arg(annSeat).arg(markedSeat);
    EXPECT_FALSE(server.Lines("turn").filter(QRegularExpression(asked)).isEmpty()) << server.log.toStdString();
    EXPECT_TRUE(server.Lines("target_resolved").isEmpty());
    // Every seat's coins agree with the server's after the last hand.
    ASSERT_TRUE(WaitFor([&] { return server.Lines("hand_end").size() >= static_cast<qsizetype>(hands); }, 5));
    const QStringList coins =
        QRegularExpression("coins=([0-9|]+)").match(server.Lines("hand_end").value(hands - 1)).captured(1).split('|');
    ASSERT_EQ(coins.size(), 4);
    for (Client* x : {&a, &b, &c}) {
        const int seat = BitIndex(x->s().Seats[0].SeatBit);
        EXPECT_EQ(PlainAmount(x->s().Profiles[0].Coins), coins[seat]) << x->s().Seats[0].AccountName.toStdString();
    }
}

TEST(ServerTable, TwoPlayersSeeEachOthersCameraThroughTheRelay) {
    // The relay listens where the clients look for it: the game server's host, port 8888.
    RelayProcess relay(QStringLiteral(SORVIK_RELAY_PATH), {});
    ASSERT_FALSE(relay.address.isEmpty()) << relay.log.toStdString();
    Server server(WithBots(2), relay.address);
    ASSERT_GT(server.port, 0);
    // Names no other test uses: clients of tests running beside this one may log in to the
    // same relay, and a second login of a name takes the first one's place.
    FakeCapture veraCamera, vicCamera;
    Client a(server.port, "vera", &veraCamera, relay.address);
    Client b(server.port, "vic", &vicCamera, relay.address);
    ASSERT_TRUE(WaitFor([&] { return Seated(a) == 4 && Seated(b) == 4; }, 15));
    auto positionOf = [](Client& x, const char* account) {
        for (int p = 1; p <= 3; ++p)
            if (x.s().Seats[p].AccountName == account) return p;
        return 0;
    };
    const int vicAtVera = positionOf(a, "vic"), veraAtVic = positionOf(b, "vera");
    ASSERT_GT(vicAtVera, 0);
    ASSERT_GT(veraAtVic, 0);
    auto frame = [](QRgb colour) {
        QImage image(160, 120, QImage::Format_RGB888);
        image.fill(colour);
        return BitmapFrame(image);
    };
    auto shows = [](Client& x, int p, QColor colour) {
        VideoDisplay* d = x.controls().vshow[p];
        // JPEG on the wire: the colour within a few levels.
        if (!d->isVisibleTo(x.controls().Pic1) || d->Picture().isNull()) return false;
        const QColor got = d->Picture().pixelColor(5, 5);
        return std::abs(got.red() - colour.red()) + std::abs(got.green() - colour.green()) +
                   std::abs(got.blue() - colour.blue()) <=
               12;
    };
    // Both cameras keep sending until each player sees the other.
    ASSERT_TRUE(WaitFor(
        [&] {
            veraCamera.onFrameCaptured(frame(qRgb(200, 0, 0)));
            vicCamera.onFrameCaptured(frame(qRgb(0, 0, 200)));
            return shows(a, vicAtVera, QColor(0, 0, 200)) && shows(b, veraAtVic, QColor(200, 0, 0));
        },
        20));
    EXPECT_TRUE(a.client->video().RelayLoggedIn);
    // Vic leaves the table: Vera's panel for him closes.
    b.client->exitDialogs().ExitConfirmed();
    ASSERT_TRUE(WaitFor([&] { return !a.controls().vshow[vicAtVera]->isVisibleTo(a.controls().Pic1); }, 15));
}

TEST(ServerTable, WithASecretOnlyTheKeysHoldersPlayAndSeeEachOther) {
    // Server and relay with one secret at one address; each player holds the key the server issues.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secret = dir.filePath("secret");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a secret of the operator's, long enough");
    }
    auto issue = [&](const QString& name) {
        QProcess p;
        p.start(QStringLiteral(SORVIK_SERVER_PATH), {"--secret-file", secret, "--issue-key", name});
        EXPECT_TRUE(p.waitForFinished(10000));
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    };
    const QString wandaKey = issue("wanda"), walterKey = issue("walter");
    ASSERT_EQ(wandaKey.size(), 64);
    ASSERT_NE(wandaKey, walterKey);
    // The programs log in with tickets of the keys, as the lobby gets them from the server.
    const QByteArray secretBytes = "a secret of the operator's, long enough";
    const QString wandaTicket = QString::fromLatin1(TicketFor(secretBytes, "wanda", 0, QDateTime::currentSecsSinceEpoch()));
    const QString walterTicket =
        QString::fromLatin1(TicketFor(secretBytes, "walter", 0, QDateTime::currentSecsSinceEpoch()));
    RelayProcess relay(QStringLiteral(SORVIK_RELAY_PATH), {"--secret-file", secret});
    ASSERT_FALSE(relay.address.isEmpty()) << relay.log.toStdString();
    auto readRelay = [&] { relay.Read(); };
    QString& relayLog = relay.log;
    Server server(WithBots(2) + QStringList{"--secret-file", secret}, relay.address);
    ASSERT_GT(server.port, 0);
    ASSERT_TRUE(server.log.contains("host=" + relay.address)) << server.log.toStdString();

    // The cameras are the test camera: a moving picture with the player's name.
    qputenv("SORVIK_CAMERA", "test");
    Client a(server.port, "wanda", nullptr, relay.address, wandaTicket);
    Client b(server.port, "walter", nullptr, relay.address, walterTicket);
    qunsetenv("SORVIK_CAMERA");
    ASSERT_TRUE(WaitFor([&] { return Seated(a) == 4 && Seated(b) == 4; }, 15));
    auto positionOf = [](Client& x, const char* account) {
        for (int p = 1; p <= 3; ++p)
            if (x.s().Seats[p].AccountName == account) return p;
        return 0;
    };
    const int walterAtWanda = positionOf(a, "walter"), wandaAtWalter = positionOf(b, "wanda");
    ASSERT_GT(walterAtWanda, 0);
    ASSERT_GT(wandaAtWalter, 0);
    auto picture = [](Client& x, int p) {
        VideoDisplay* d = x.controls().vshow[p];
        return d->isVisibleTo(x.controls().Pic1) ? d->Picture() : QImage();
    };
    ASSERT_TRUE(
        WaitFor([&] { return !picture(a, walterAtWanda).isNull() && !picture(b, wandaAtWalter).isNull(); }, 20));
    EXPECT_EQ(picture(a, walterAtWanda).size(), QSize(160, 120));

    // Someone with Wanda's name and a wrong key: the relay refuses it, it sees nothing, and
    // Wanda's stream to Walter goes on.
    QtEventLoop loop;
    JpegFrameCodec codec;
    RelayPeerTransport impostor(loop, codec);
    impostor.RelayHost = relay.address;
    impostor.RelayPort = 8888;
    impostor.LoginKey = walterTicket.toLatin1();
    impostor.SetSlotCount(3);
    int impostorFrames = 0;
    impostor.onDataReceived = [&](int, const QByteArray&) { ++impostorFrames; };
    impostor.Login("wanda");
    impostor.RequestVideo(1, "walter");
    ASSERT_TRUE(WaitFor([&] { return impostor.Refused(); }, 10));
    readRelay();
    EXPECT_TRUE(relayLog.contains("reason=key_mismatch")) << relayLog.toStdString();
    EXPECT_FALSE(relayLog.contains(walterTicket)) << "the relay's log shows a ticket";
    const QImage before = picture(b, wandaAtWalter);
    ASSERT_TRUE(WaitFor([&] { return picture(b, wandaAtWalter) != before; }, 5)) << "Wanda's stream stopped";
    EXPECT_EQ(impostorFrames, 0);
    // Wanda's own login replayed as her client sent it (recorded on the way): refused while her
    // visit goes on, and her stream goes on.
    RelayPeerTransport replay(loop, codec);
    replay.RelayHost = relay.address;
    replay.RelayPort = 8888;
    replay.LoginKey = wandaTicket.toLatin1();
    replay.SetSlotCount(3);
    replay.Login("wanda");
    ASSERT_TRUE(WaitFor([&] { return replay.Refused(); }, 10));
    readRelay();
    EXPECT_TRUE(relayLog.contains("reason=ticket_in_use")) << relayLog.toStdString();
    const QImage still = picture(b, wandaAtWalter);
    ASSERT_TRUE(WaitFor([&] { return picture(b, wandaAtWalter) != still; }, 5)) << "Wanda's stream stopped";
    EXPECT_TRUE(a.client->video().RelayLoggedIn);
}
