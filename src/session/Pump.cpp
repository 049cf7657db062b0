// The 50 ms pump: one frame out, one frame in, the connection, the link watch and the
// short clocks of the table, in a fixed order each tick.

#include "session/TableClient.h"
#include "table/MainForm.h"

namespace sorvik {
namespace {

// After its step a slot's counter never stays at or above its period.
void Wrap(PumpSlot& slot, int period) {
    if (slot.Ticks >= period) slot.Ticks = 0;
}

// A second of elapsed time, less a hair so that rounding never costs a whole tick.
constexpr double kOneSecond = 1.0 - 1e-6;
constexpr unsigned kRed = 255;
constexpr unsigned kGreen = 65280;

}  // namespace

bool TableClient::PumpRunning() const { return pumpWanted_; }
bool TableClient::KeepAliveRunning() const { return TimerKeepAlive->IsActive(); }

void TableClient::StartPump() {
    pumpWanted_ = true;
    if (!inPumpTick_) TimerBong->Start();
}

void TableClient::StopPump() {
    pumpWanted_ = false;
    TimerBong->Stop();
}

void TableClient::KeepAliveTick() {
    transport_.SendFrame(KeepAliveFrame(state_.Seats[0].SeatBit));
}

void TableClient::OnDataArrival(const uint8_t* data, size_t size) {
    if (transport_.AppendInbound(data, size) == AppendResult::Overflow) {
        // The reader fell a whole buffer behind: hand the screen back and stop at once.
        RestoreLobby();
        EndProgram(1);
    }
    if (!transport_.RingReceive) HandshakeReceived();
}

void TableClient::OnPeerClosed() { Winsock1.Close(); }

void TableClient::AwaitConnection() {
    // Waits for the socket, letting events run. A restarted connection (the lobby's order,
    // a reconnect attempt) restarts the time limit; a teardown meanwhile ends the wait.
    while (true) {
        const Epoch::Mark connect = ConnectEpoch.Now();
        seams_.loop.WaitUntil(
            [&] {
                return Winsock1.State() == kSocketConnected ||
                       !transport_.Slots.ConnectSlot.Armed || ConnectEpoch.Moved(connect);
            },
            kConnectWaitSeconds);
        if (!transport_.Slots.ConnectSlot.Armed) return;
        if (Winsock1.State() == kSocketConnected) break;
        if (ConnectEpoch.Moved(connect)) continue;
        // No connection within the limit: back to the lobby as after a lost link.
        transport_.Slots.ConnectSlot.Disarm();
        if (!LobbyFound()) EndProgram(0);
        LeaveToLobby();
        SystemMessage(0, QStringLiteral("连接服务器超时，请重新入座！"));
        return;
    }
    pumpState_.LoginPending = true;
    NotifyLobby(kLobbyConnected);
    Winsock1.SendData(LoginFrame.data(), LoginFrame.size());
    transport_.Slots.ExitClock.Arm();
    transport_.Slots.ConnectSlot.Disarm();
}

void TableClient::PumpTick() {
    if (inPumpTick_) return;  // a wait inside a tick lets timers run; ticks never nest
    inPumpTick_ = true;
    // 1.
    TimerBong->Stop();
    PumpSlots& s = transport_.Slots;
    // 2.
    s.ForEach([](PumpSlot& slot) { ++slot.Ticks; });

    // 3. One frame out.
    if (s.SendSlot.Armed && s.SendSlot.Ticks >= 1) {
        PacketFrame out;
        if (transport_.SendRing.Pending() < kFrameSize) {
            s.SendSlot.Armed = false;
        } else if (transport_.TakeOutboundFrame(out) &&
                   Winsock1.State() == kSocketConnected) {
            Winsock1.SendData(out.data(), out.size());
            if (out[3] == kReadyOrLeave && out[15] == 0) {
                if (!LobbyFound()) EndProgram(0);
                form_->showMinimized();
                RestoreLobby();
            }
        }
    }
    Wrap(s.SendSlot, 1);

    // 4. The silence watchdog, then one frame in.
    if (s.ReceiveSlot.Armed && s.ReceiveSlot.Ticks >= 2) {
        if (state_.GameRunning && ++pumpState_.SilenceCount >= kSilenceLimit) {
            if (!LobbyFound()) EndProgram(0);
            LeaveToLobby();
            SystemMessage(0, QStringLiteral("已经与服务器断开连接，请重新入座！"));
            pumpState_.SilenceCount = 0;
        }
        if (transport_.TakeInboundFrame()) {
            DispatchFrame(transport_.InboundFrame);
            if (state_.GameRunning) pumpState_.SilenceCount = 0;
        }
        s.ReceiveSlot.Ticks = transport_.ReceiveRing.Pending() >= kFrameSize ? 1 : 0;
    } else {
        Wrap(s.ReceiveSlot, 2);
    }

    // 5. The connection: wait for it, then log in.
    if (s.ConnectSlot.Armed && s.ConnectSlot.Ticks >= 4) {
        NotifyLobby(kLobbyReconnect);
        AwaitConnection();
    }
    Wrap(s.ConnectSlot, 4);

    // 6. The chat button's blink.
    if (s.ChatBlinkSlot.Armed && s.ChatBlinkSlot.Ticks >= 8) {
        if (pumpState_.ChatBlinkCount < 1) {
            form_->AnNiu[1]->SetPicture(pictureTables_.ToolbarPictures[2]);
            s.ChatBlinkSlot.Disarm();
        } else {
            form_->AnNiu[1]->SetPicture(
                pictureTables_.ToolbarPictures[pumpState_.ChatBlinkCount % 2 == 1 ? 2 : 3]);
            --pumpState_.ChatBlinkCount;
        }
    }
    Wrap(s.ChatBlinkSlot, 8);

    // 7. The turn countdown.
    const double now = seams_.loop.Now();
    if (s.TurnClock.Armed && state_.LoginAccepted && now - pumpState_.TurnClockLast >= kOneSecond) {
        pumpState_.TurnClockLast = now;
        if (state_.TurnSeconds > 0) {
            --state_.TurnSeconds;
            form_->Number->SetCaption(QString::number(state_.TurnSeconds));
            if (state_.TurnSeconds < 6) sound_.PlaySharedEffect(QStringLiteral("tishi.wav"));
            form_->Number->SetForeColor(state_.TurnSeconds < 6 ? kRed : kGreen);
        } else {
            TurnTimeout();
        }
    }
    s.TurnClock.Ticks = 0;

    // 8. The next-game countdown.
    if (s.StartClock.Armed && state_.LoginAccepted && now - pumpState_.StartClockLast >= kOneSecond) {
        pumpState_.StartClockLast = now;
        if (state_.TurnSeconds > 0) {
            --state_.TurnSeconds;
            form_->Number->SetCaption(QString::number(state_.TurnSeconds));
            form_->Number->SetForeColor(state_.TurnSeconds < 6 ? kRed : kGreen);
        } else {
            form_->Number->hide();
            form_->Time_Img->hide();
            if (!state_.TableArmed) {
                form_->AnNiu[2]->SetPicture(pictureTables_.ToolbarPictures[6]);
                toolbar_.ToolbarUsed[2] = true;
                ResetTableView();
                ResetForNextHand();
                state_.TableArmed = true;
            }
            form_->AnNiu[2]->setEnabled(false);
            transport_.SendFrame(ReadyFrame(state_.Seats[0].SeatBit));
            s.StartClock.Armed = false;
        }
    }
    s.StartClock.Ticks = 0;

    // 9. The link watch.
    if (s.ExitClock.Armed && s.ExitClock.Ticks >= 2 &&
        Winsock1.State() != kSocketConnected) {
        if (!LobbyFound()) {
            EndProgram(0);
        } else if (!state_.GameRunning) {
            LeaveToLobby();
        } else if (state_.LoginAccepted) {
            state_.LoginAccepted = false;
            s.ExitClock.Disarm();
            TimerKeepAlive->Start();
            StartReconnect();
        }
    }
    Wrap(s.ExitClock, 2);

    // 10. The speech bubble.
    if (s.BubbleClock.Armed && s.BubbleClock.Ticks >= 40 && state_.LastActorPosition >= 0 &&
        state_.LastActorPosition <= 3)
        form_->Speak[state_.LastActorPosition]->hide();
    Wrap(s.BubbleClock, 40);

    // 11. The compare markers' blink.
    CompareBlinkTick();

    // 12.
    inPumpTick_ = false;
    if (pumpWanted_) TimerBong->Start();
}

}  // namespace sorvik
