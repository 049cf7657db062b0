/*
 * Helpers that run the whole TableClient against fake sockets, lobby, desktop and sound in virtual
 * time. They build the command line, build user-information, turn and result messages, lay out a
 * program folder and staged sounds in a temporary directory, and drive start-up, connection and
 * login. Start and Run catch ProgramEnded through Call, so a test sees that the program ended as a
 * false result. LogIn calls Connect first and aborts the process when the login is not taken.
 */
#include "ClientHarness.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "protocol/Gbk.h"
#include "table/PictureLibrary.h"

namespace sorvik::test {

QString LineFields::Join() const {
    // Every field, the empty caption included, is followed by "$". For example, the defaults give
    // a line that begins "alice$k3y$" and ends in "$".
    const QString fields[13] = {user,      key,       host,          port,         location,   proxyType, proxyHost,
                                proxyPort, proxyUser, proxyPassword, customTitles, lobbyTitle, caption};
    QString line;
    for (const QString& f : fields) line += f + "$";
    return line;
}

PacketFrame UserInfoFrame(uint8_t ownSeat, const Player& p) {
    protocol::UserInfo m;
    // The receiver is the local seat and the described seat is p.seat. extra7 repeats the seat so
    // that its low byte matches the described one.
    m.receiver = ownSeat;
    m.nick = p.nick;
    m.face = p.face;
    m.male = true;
    m.location = QStringLiteral("上海");
    m.points = 500;
    m.coins = static_cast<uint64_t>(p.coins);
    m.levelTitle = p.level;
    m.account = p.account;
    m.title = p.title;
    m.ready = p.ready;
    m.described = p.seat;
    m.extra7 = p.seat;
    return m.Encode();
}

// The next player's mask goes in the offer field.
protocol::TurnUpdate Turn(uint8_t actor, uint8_t action, uint8_t next, uint8_t mask, uint8_t stake, uint8_t put) {
    protocol::TurnUpdate m;
    m.actor = actor;
    m.action = action;
    m.offer = mask;
    m.next = next;
    m.units = put;
    m.stake = stake;
    return m;
}

protocol::GameResult Result(uint8_t seat, bool won, uint64_t gross, uint64_t final, uint8_t level, uint32_t room) {
    protocol::GameResult m;
    m.seat = seat;
    m.baseStake = room;
    m.currency = 1;
    m.won = won ? 1 : 0;
    m.gross = gross;
    // gained follows won: 1 for a win and 0 for a loss, the same as the won flag.
    m.gained = won ? 1 : 0;
    m.final = final;
    m.level = level;
    return m;
}

ClientHarness::ClientHarness(const PictureSource* pictures) {
    // Two seconds to read a box, during which the program's timers and frames go on.
    desktop.reading = [this] { loop.WaitUntil([] { return false; }, 2.0); };
    // The installed layout: the program folder, and the sounds (the staged ones) beside it.
    QDir games(root.path());
    games.mkpath(QStringLiteral("games/svk"));
    games.mkpath(QStringLiteral("games/common"));
    // The sound folders are symbolic links to the staged copies, not copies of them.
    for (const char* sounds : {"svk", "music"})
        QFile::link(QStringLiteral(SORVIK_STAGE_DIR "/games/common/") + sounds,
                    root.path() + QStringLiteral("/games/common/") + sounds);
    desktop.folder = root.path() + QStringLiteral("/games/svk");
    // The static library is built by the first harness and shared by later ones, so it must not be
    // changed through a harness.
    static const PictureLibrary programPictures;  // decoded once, shared by every harness
    client = std::make_unique<TableClient>(
        ClientSeams{loop, socket, lobby, desktop, sound, pictures ? pictures : &programPictures, &peers, &capture});
}

// The client is destroyed first, while the loop, socket and other fakes it was given still exist.
ClientHarness::~ClientHarness() { client.reset(); }

bool ClientHarness::Start(const QString& commandLine) {
    return Call([&] { client->Load(commandLine); });
}

void ClientHarness::Connect() {
    // The wait ends once the login has been sent, or after 2 virtual seconds.
    loop.RunUntil([&] { return client->pumpState().LoginPending; }, 2.0);
}

void ClientHarness::LogIn() {
    Connect();
    protocol::LoginReply reply;
    // Result 1 with a countdown of 15 is the accepted reply the rest of the harness expects.
    reply.result = 1;
    reply.countdown = 15;
    socket.Deliver(reply.Encode());
    // Accepted from an earlier visit is not enough: this login's reply must have been read.
    auto taken = [&] { return !client->pumpState().LoginPending && client->session().LoginAccepted; };
    loop.RunUntil(taken, 1.0);
    // An accepted login still fails the fixture if the program ended meanwhile.
    if (taken() && !desktop.ended) return;
    std::fprintf(stderr, "ClientHarness: the client did not take the login (sent %d bytes, accepted %d, ended %d)\n",
                 int(socket.raw.size()), int(client->session().LoginAccepted), int(desktop.ended));
    std::abort();
}

void ClientHarness::SeatFour() {
    const uint8_t seats[4] = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i) {
        Player p{seats[i], QStringLiteral("a%1").arg(i), QStringLiteral("N%1").arg(i)};
        p.coins = 100000;
        // Each frame is addressed to own seat 1. Player's first three fields are seat, account and
        // nickname, so seat 1 gets account a0 and nickname N0.
        client->DispatchFrame(UserInfoFrame(1, p));
    }
}

bool ClientHarness::Run(double seconds) {
    // RunFor moves virtual time forward. ProgramEnded thrown during it becomes a false result.
    return Call([&] { loop.RunFor(seconds); });
}

}  // namespace sorvik::test
