/*
 * Ends a table when the server says so: OnTableEnd reads the reason and the four-bit mask of seats
 * still in, names who left or ran out of coins and clears those seats, and OnTableNotice ends it
 * with the server's text. Each closing path disarms the start and exit clocks, goes through
 * CloseTable, which empties positions 1 to 3, closes the connection, zeroes the game and seated
 * counts and shows the exit message, and then sends the quit through Leave.
 */
#include "game/TableEnding.h"

#include "game/Seating.h"
#include "results/ResultWindows.h"
#include "table/MainForm.h"

namespace sorvik {

void TableEnding::OnTableEnd(const protocol::TableEnd& end) {
    const uint8_t reason = end.reason;
    // Reasons 0 and 2 change nothing; 1 means players left, and any other value means players ran
    // out of coins.
    if (reason == 0 || reason == 2) return;
    PumpSlots& s = t_.transport.Slots;
    if (reason == 1) {
        s.ExitClock.Armed = false;
        s.StartClock.Armed = false;
        // All four seat bits set means nobody left, so only the clocks stop.
        if ((end.remaining & 0x0F) == 15) return;
        // The seats that left are the bits missing from the mask: remaining 0x0B gives left 0x04.
        const int left = ~end.remaining & 0x0F;
        t_.state.CloseTable();
        if (left == t_.state.Seats[0].SeatBit) {
            // Only the local player left: this table is over for good.
            connection_.Winsock1.Close();
            if (unload) unload();
        }
        QString names = QStringLiteral("玩家");
        for (int bit : {1, 2, 4, 8})
            if (left & bit) {
                names += t_.state.Profiles[t_.state.PositionOfSeat(static_cast<uint8_t>(bit))].NickName +
                         QStringLiteral("、");
                // Step16 throws a DispatchFault if the count would leave 16 bits, which ends this
                // handling before the table closes.
                Step16(t_.state.SeatedCount, -1);
            }
        // Drops the separator after the last name; left is never 0 here, so at least one name was
        // added.
        names.chop(1);
        messages_.Add(0, names + QStringLiteral("退出了游戏！ ") + Clock());
        CloseTable(names + QStringLiteral("退出了游戏！游戏结束！"));
        leave_.SendQuit();
        return;
    }
    // Players ran out of coins.
    t_.state.CloseTable();
    s.ExitClock.Armed = false;
    s.StartClock.Armed = false;
    // Within four bits, 15 minus the mask equals its complement, so broke holds the seats missing
    // from it.
    const int broke = 15 - (end.remaining & 0x0F);
    const uint8_t mine = t_.state.Seats[0].SeatBit;
    QString others;
    for (int bit : {1, 2, 4, 8})
        if ((broke & bit) && bit != mine)
            others +=
                t_.state.Profiles[t_.state.PositionOfSeat(static_cast<uint8_t>(bit))].NickName + QStringLiteral("，");
    if (!others.isEmpty()) others.chop(1);
    const bool meToo = (broke & mine) != 0;
    const QString myPart = meToo ? QStringLiteral("，") + t_.state.Seats[0].AccountName : QString();
    messages_.Clear(0);
    messages_.Add(0, QStringLiteral("玩家") + others + myPart + QStringLiteral("金币不够，退出游戏！"));
    for (int e = 1; e <= 3; ++e) {
        if (!(broke & t_.state.Seats[e].SeatBit)) continue;
        Step16(t_.state.SeatedCount, -1);
        seats_.ClearPosition(e);
        t_.state.ClearSeat(e);
    }
    if (!t_.form.isMinimized()) records_.Score().show();
    connection_.Winsock1.Close();
    t_.loop.SleepSeconds(2);
    QString text;
    if (meToo)
        text = others.isEmpty() ? QStringLiteral("您的金币不够，退出游戏！游戏结束！")
                                : others + QStringLiteral("以及您的金币不够，退出游戏！游戏结束！");
    else
        text = others + QStringLiteral("的金币不够，退出游戏！游戏结束！");
    CloseTable(text);
    leave_.SendQuit();
}

void TableEnding::OnTableNotice(const protocol::TableNotice& notice) {
    t_.state.StopHand();
    t_.transport.Slots.ExitClock.Armed = false;
    t_.transport.Slots.StartClock.Armed = false;
    t_.loop.SleepSeconds(2);
    CloseTable(notice.text);
    leave_.SendQuit();
}

void TableEnding::CloseTable(const QString& text) {
    t_.transport.Slots.StartClock.Armed = false;
    t_.transport.Slots.ExitClock.Armed = false;
    t_.state.CloseTable();
    for (int p = 1; p <= 3; ++p) {
        seats_.HideReady(p);
        seats_.ClearPortrait(p);
        messages_.Clear(0);
        t_.state.ClearSeat(p);
    }
    connection_.Winsock1.Close();
    t_.loop.SleepSeconds(2);
    settlement_.GameCount = 0;
    t_.transport.ResetRings();
    t_.state.SeatedCount = 0;
    exitDialogs_.ShowExitMessage(text);
}

}  // namespace sorvik
