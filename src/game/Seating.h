#pragma once
// Players at the table: a player sits down or is described (the profile, the portrait, the
// ready mark, the video link), a player leaves, a player is ready.

#include "game/core/TableDisplay.h"
#include "results/RecordWindows.h"
#include "table/Facets.h"
#include "table/HandReset.h"
#include "table/TableContext.h"
#include "video/PeerVideo.h"

namespace sorvik {

// The time of day as the message lines show it: hours, minutes and seconds without padding.
QString Clock();

class Seating {
public:
    Seating(TableContext& table, TableDisplay& display, ToolbarState& toolbar, SeatPanels& seats,
            MessageLinesView& messages, RecordWindows& records, HandReset& reset, PeerVideo& video)
        : t_(table),
          display_(display),
          toolbar_(toolbar),
          seats_(seats),
          messages_(messages),
          records_(records),
          reset_(reset),
          video_(video) {}
    void OnUserInfo(const protocol::UserInfo& info);
    void OnUserQuit(const protocol::UserQuit& quit);
    void OnReadyNotice(const protocol::ReadyNotice& notice);
    void SetAvatar(int position, int index);

private:
    TableContext& t_;
    TableDisplay& display_;
    ToolbarState& toolbar_;
    SeatPanels& seats_;
    MessageLinesView& messages_;
    RecordWindows& records_;
    HandReset& reset_;
    PeerVideo& video_;
};

}  // namespace sorvik
