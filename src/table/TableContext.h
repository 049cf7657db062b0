#pragma once
// What almost every feature of the table needs, bundled so their constructors stay readable.
// Everything here lives for the whole run.

#include "game/core/TableState.h"
#include "session/core/SessionFacts.h"
#include "platform/EventLoop.h"
#include "session/core/Transport.h"
#include "session/link/Lobby.h"
#include "sound/Sound.h"
#include "table/Controls.h"
#include "table/Facets.h"
#include "table/core/PictureTables.h"

namespace sorvik {

class MainForm;

struct TableContext {
    TableState& state;
    SessionFacts& session;
    Transport& transport;
    EventLoop& loop;
    Sound& sound;
    const PictureTables& tables;
    const LayoutScale& scale;
    MainForm& form;
    Lobby& lobby;
    ToolbarView& toolbarView;
    TurnClockView& turnClock;
    Bubbles& bubbles;
    CardImages& cards;
    MessageLinesView& messages;
};

}  // namespace sorvik
