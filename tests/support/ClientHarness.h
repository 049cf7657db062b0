#pragma once
// The whole client with fakes around it, in virtual time.

#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <utility>

#include "Fakes.h"
#include "VirtualEventLoop.h"
#include "Wire.h"
#include "app/TableClient.h"
#include "protocol/Messages.h"
#include "table/MainForm.h"

namespace sorvik::test {

struct LineFields {
    QString user = QStringLiteral("alice");
    QString key = QStringLiteral("k3y");
    QString host = QStringLiteral("127.0.0.7");
    QString port = QStringLiteral("9000");
    QString location = QStringLiteral("上海");
    QString proxyType = QStringLiteral("0");
    QString proxyHost, proxyPort = QStringLiteral("0"), proxyUser, proxyPassword;
    QString customTitles = QStringLiteral("0");
    QString lobbyTitle = QStringLiteral("Morvel山庄");
    QString caption;
    QString Join() const;  // the 13 fields, each with its "$"
};

// A player description as the server sends it.
struct Player {
    uint8_t seat = 1;
    QString account = QStringLiteral("p1");
    QString nick = QStringLiteral("Nick");
    QString face = QStringLiteral("m1");
    QString title = QStringLiteral("新手");
    QString level = QStringLiteral("童生");
    double coins = 1000;
    bool ready = false;
};
PacketFrame UserInfoFrame(uint8_t ownSeat, const Player& p);
// A turn update: actor, action code, next player, its mask and stake, what the actor put in.
protocol::TurnUpdate Turn(uint8_t actor, uint8_t action, uint8_t next, uint8_t mask, uint8_t stake, uint8_t put = 0);
inline PacketFrame TurnFrame(uint8_t actor, uint8_t action, uint8_t next, uint8_t mask, uint8_t stake,
                             uint8_t put = 0) {
    return Turn(actor, action, next, mask, stake, put).Encode();
}
// A result: the seat, won or lost, gross and final magnitudes, the level.
protocol::GameResult Result(uint8_t seat, bool won, uint64_t gross, uint64_t final, uint8_t level, uint32_t room = 100);
inline PacketFrame ResultFrame(uint8_t seat, bool won, uint64_t gross, uint64_t final, uint8_t level,
                               uint32_t room = 100) {
    return Result(seat, won, gross, final, level, room).Encode();
}
// A hand starts with the base stake (the first seat left 0).
inline PacketFrame StartFrame(int32_t baseStake = 0) { return protocol::GameStart{0, baseStake}.Encode(); }

// The controls of a table window, to look at and to click on.
inline const TableControls& ControlsOf(const MainForm& form) { return form.ControlsForInspection(); }

class ClientHarness {
public:
    // The client with the program's own picture set unless `pictures` is given, and a program
    // folder of its own laid out as installed, with the real sounds beside it.
    explicit ClientHarness(const PictureSource* pictures = nullptr);
    ~ClientHarness();

    // Runs the start-up; false when the program ended during it.
    bool Start(const QString& commandLine = LineFields().Join());
    // Runs until the login frame went out (the fake accepts connections at once).
    void Connect();
    // Connects and answers the login with an accepted reply. A client that does not take the
    // login is a broken fixture, not a weaker test: the program stops there with a message.
    void LogIn();
    // Seats four players with 100000 coins each: the local one at seat 1 (position 0), then
    // seats 2, 4 and 8 at positions 1, 2 and 3; accounts a0..a3, nicknames N0..N3.
    void SeatFour();
    // Runs virtual time; false when the program ended meanwhile.
    bool Run(double seconds);
    // The table window's controls, to look at and to click on.
    const TableControls& controls() const { return client->form().ControlsForInspection(); }
    // Calls `fn`; false when the program ended inside it.
    template <class F>
    bool Call(F&& fn) {
        try {
            fn();
            return true;
        } catch (const ProgramEnded&) {
            return false;
        }
    }

    QTemporaryDir root;  // holds games/svk (the program folder) and games/common (the sounds)
    VirtualEventLoop loop;
    FakeSocket socket{loop};
    FakeLobbyLink lobby;
    FakeDesktop desktop;
    FakeSoundDevice sound;
    FakePeerTransport peers;
    FakeCapture capture;
    std::unique_ptr<TableClient> client;
};

}  // namespace sorvik::test
