#pragma once
// The session layer on its own, built as the client builds it, with a fake table above it
// that records what it was asked to do: no window is made.

#include <QStringList>

#include "Fakes.h"
#include "VirtualEventLoop.h"
#include "session/link/Connection.h"
#include "session/link/FaultGuard.h"
#include "session/link/FrameRouter.h"
#include "session/link/KeepAlive.h"
#include "session/link/Lobby.h"
#include "session/link/ProxyHandshake.h"
#include "session/link/Pump.h"
#include "session/link/Reconnect.h"

namespace sorvik::test {

// The table above the session layer: it records what it was asked to do, in order.
struct FakeTable final : SessionHost, PumpClocks {
    QStringList calls;
    void LeaveToLobby() override { calls << "LeaveToLobby"; }
    void ShowExitMessage(const QString& text) override { calls << "ShowExitMessage " + text; }
    void SystemMessage(int list, const QString& line) override {
        calls << QString("SystemMessage %1 %2").arg(list).arg(line);
    }
    void ClearSystemMessages(int list) override { calls << QString("Clear %1").arg(list); }
    void MinimizeTable() override { calls << "MinimizeTable"; }
    void ChatBlinkStep() override { calls << "ChatBlink"; }
    void TurnClockStep() override { calls << "TurnClock"; }
    void StartClockStep() override { calls << "StartClock"; }
    void BubbleStep() override { calls << "Bubble"; }
    void CompareBlinkTick() override { calls << "CompareBlink"; }
    // What was asked besides the compare markers' blink, which runs on every tick.
    QStringList Asked() const {
        QStringList asked = calls;
        asked.removeAll("CompareBlink");
        return asked;
    }
};

// The session layer built as the client builds it: the socket's bytes go to the connection,
// and while the proxy handshake runs, on to the handshake.
struct SessionRig {
    VirtualEventLoop loop;
    FakeSocket socket{loop};
    FakeLobbyLink lobbyLink;
    FakeDesktop desktop;
    FakeTable table;
    Transport transport;
    TableState state;
    SessionFacts session;
    PumpState pumpState;
    StartupParameters params;
    Lobby lobby{lobbyLink, desktop};
    FaultGuard guard{lobby};
    FrameRouter router{transport, guard};
    Connection connection{socket, loop, transport, pumpState, params, lobby, table};
    ProxyHandshake proxy{connection, loop, transport, pumpState, params, lobby, table, desktop, pump};
    KeepAlive keepAlive{loop, transport, state};
    Reconnect reconnect{loop, connection, proxy, transport, state, params, table};
    Pump pump{loop,      transport, state,  session, pumpState, connection,
              keepAlive, reconnect, router, lobby,   table,     table};

    SessionRig() {
        lobby.SetTitle(QString::fromUtf8(kDefaultLobbyTitle));
        params.ServerHost = "127.0.0.7";
        params.ServerPort = 9000;
        socket.onDataArrival = [this](const uint8_t* d, size_t n) { connection.OnDataArrival(d, n); };
        connection.onHandshakeBytes = [this] { proxy.HandshakeReceived(); };
    }
    // Connected and logged in, the pump running.
    void Up() {
        socket.Accept();
        session.LoginAccepted = true;
        transport.RingReceive = true;
        transport.Slots.ReceiveSlot.Arm();
        pump.StartPump();
    }
    // Runs virtual time; false when the program ended meanwhile.
    bool Run(double seconds) {
        try {
            loop.RunFor(seconds);
            return true;
        } catch (const ProgramEnded&) {
            return false;
        }
    }
};

}  // namespace sorvik::test
