#include "session/link/Pump.h"

#include "protocol/Messages.h"

namespace sorvik {
namespace {

// After its step a slot's counter never stays at or above its period.
void Wrap(PumpSlot& slot, int period) {
    if (slot.Ticks >= period) slot.Ticks = 0;
}

// A second of elapsed time, less a hair so that rounding never costs a whole tick.
constexpr double kOneSecond = 1.0 - 1e-6;

}  // namespace

Pump::Pump(EventLoop& loop, Transport& transport, TableState& state, SessionFacts& session, PumpState& pump,
           Connection& connection, KeepAlive& keepAlive, Reconnect& reconnect, FrameRouter& router, Lobby& lobby,
           SessionHost& host, PumpClocks& clocks)
    : loop_(loop),
      transport_(transport),
      state_(state),
      session_(session),
      pump_(pump),
      connection_(connection),
      keepAlive_(keepAlive),
      reconnect_(reconnect),
      router_(router),
      lobby_(lobby),
      host_(host),
      clocks_(clocks),
      TimerBong(loop.CreateTimer(50, [this] { PumpTick(); })) {}

void Pump::StartPump() {
    pumpWanted_ = true;
    if (!inPumpTick_) TimerBong->Start();
}

void Pump::StopPump() {
    pumpWanted_ = false;
    TimerBong->Stop();
}

void Pump::PumpTick() {
    if (inPumpTick_) return;  // a wait inside a tick lets timers run; ticks never nest
    inPumpTick_ = true;
    // The tick runs once; it is started again at its end if wanted.
    TimerBong->Stop();
    PumpSlots& s = transport_.Slots;
    // Every slot counts this tick.
    s.ForEach([](PumpSlot& slot) { ++slot.Ticks; });

    // One frame out.
    if (s.SendSlot.Armed && s.SendSlot.Ticks >= 1) {
        PacketFrame out;
        if (transport_.SendRing.Pending() < kFrameSize) {
            s.SendSlot.Armed = false;
        } else if (transport_.TakeOutboundFrame(out) && connection_.Winsock1.State() == kSocketConnected) {
            connection_.Winsock1.SendData(out.data(), out.size());
            const auto leave = protocol::ReadyOrLeave::Decode(out);
            if (leave && leave->choice == protocol::ReadyOrLeave::Leave) {
                if (!lobby_.LobbyFound()) lobby_.EndProgram(0);
                host_.MinimizeTable();
                lobby_.RestoreLobby();
            }
        }
    }
    Wrap(s.SendSlot, 1);

    // The silence watchdog, then one frame in.
    if (s.ReceiveSlot.Armed && s.ReceiveSlot.Ticks >= 2) {
        if (state_.Playing() && ++pump_.SilenceCount >= kSilenceLimit) {
            if (!lobby_.LobbyFound()) lobby_.EndProgram(0);
            host_.LeaveToLobby();
            host_.SystemMessage(0, QStringLiteral("已经与服务器断开连接，请重新入座！"));
            pump_.SilenceCount = 0;
        }
        if (transport_.TakeInboundFrame()) {
            router_.DispatchFrame(transport_.InboundFrame);
            if (state_.Playing()) pump_.SilenceCount = 0;
        }
        s.ReceiveSlot.Ticks = transport_.ReceiveRing.Pending() >= kFrameSize ? 1 : 0;
    } else {
        Wrap(s.ReceiveSlot, 2);
    }

    // The connection: wait for it, then log in.
    if (s.ConnectSlot.Armed && s.ConnectSlot.Ticks >= 4) {
        lobby_.NotifyLobby(kLobbyReconnect);
        connection_.AwaitConnection();
    }
    Wrap(s.ConnectSlot, 4);

    // The chat button's blink.
    if (s.ChatBlinkSlot.Armed && s.ChatBlinkSlot.Ticks >= 8) clocks_.ChatBlinkStep();
    Wrap(s.ChatBlinkSlot, 8);

    // The turn countdown.
    const double now = loop_.Now();
    if (s.TurnClock.Armed && session_.LoginAccepted && now - pump_.TurnClockLast >= kOneSecond) {
        pump_.TurnClockLast = now;
        clocks_.TurnClockStep();
    }
    s.TurnClock.Ticks = 0;

    // The next-game countdown.
    if (s.StartClock.Armed && session_.LoginAccepted && now - pump_.StartClockLast >= kOneSecond) {
        pump_.StartClockLast = now;
        clocks_.StartClockStep();
    }
    s.StartClock.Ticks = 0;

    // The link watch.
    if (s.ExitClock.Armed && s.ExitClock.Ticks >= 2 && connection_.Winsock1.State() != kSocketConnected) {
        if (!lobby_.LobbyFound()) {
            lobby_.EndProgram(0);
        } else if (!state_.Playing()) {
            host_.LeaveToLobby();
        } else if (session_.LoginAccepted) {
            session_.LoginAccepted = false;
            s.ExitClock.Disarm();
            keepAlive_.Start();
            reconnect_.StartReconnect();
        }
    }
    Wrap(s.ExitClock, 2);

    // The speech bubble.
    if (s.BubbleClock.Armed && s.BubbleClock.Ticks >= 40 && state_.LastActorPosition >= 0 &&
        state_.LastActorPosition <= 3)
        clocks_.BubbleStep();
    Wrap(s.BubbleClock, 40);

    // The compare markers' blink.
    clocks_.CompareBlinkTick();

    // The next tick, if one is wanted.
    inPumpTick_ = false;
    if (pumpWanted_) TimerBong->Start();
}

}  // namespace sorvik
