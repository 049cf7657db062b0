#pragma once
// The table client: start-up from the lobby's command line and the lobby's orders, the table
// window and what happens on it, the leave paths. It owns the model, the session layer (the
// lobby, the connection, the pump and the reconnect) and the table window, and answers the
// session layer's two interfaces; the seams give it time, the socket, the lobby link and the
// desktop.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

#include "chat/ChatBox.h"
#include "chat/ChatDisplay.h"
#include "chat/ChatPanels.h"
#include "chat/core/Chat.h"
#include "chat/core/MessageLines.h"
#include "game/core/TableDisplay.h"
#include "results/RecordWindows.h"
#include "results/core/Records.h"
#include "results/core/SettlementRules.h"
#include "game/core/HandRules.h"
#include "game/core/TableState.h"
#include "results/core/SettlementState.h"
#include "session/core/PumpState.h"
#include "table/core/PlayState.h"
#include "platform/Desktop.h"
#include "platform/Epoch.h"
#include "platform/EventLoop.h"
#include "platform/LobbyLink.h"
#include "platform/StreamSocket.h"
#include "session/core/CommandLine.h"
#include "session/core/OutboundFrames.h"
#include "session/link/Connection.h"
#include "session/link/FaultGuard.h"
#include "session/link/KeepAlive.h"
#include "session/link/Lobby.h"
#include "session/link/ProxyHandshake.h"
#include "session/link/Pump.h"
#include "session/link/PumpClocks.h"
#include "session/link/Reconnect.h"
#include "session/link/SessionHost.h"
#include "session/link/FrameRouter.h"
#include "session/core/Transport.h"
#include "sound/Sound.h"
#include "video/PeerVideo.h"
#include "video/JpegFrameCodec.h"
#include "video/VideoPanels.h"
#include "table/Controls.h"
#include "table/CardDisplay.h"
#include "table/Chips.h"
#include "app/LobbyOrders.h"
#include "game/LoginReplies.h"
#include "game/Round.h"
#include "results/Settlement.h"
#include "game/Seating.h"
#include "game/TableEnding.h"
#include "table/ActionBar.h"
#include "table/BossKey.h"
#include "table/CompareChoice.h"
#include "table/Countdown.h"
#include "table/Deal.h"
#include "table/HoverFeedback.h"
#include "table/Toolbar.h"
#include "table/WindowChrome.h"
#include "table/ExitDialogs.h"
#include "table/ExitWindows.h"
#include "table/HandReset.h"
#include "table/Leave.h"
#include "table/TableContext.h"
#include "table/Facets.h"
#include "table/FaceOff.h"
#include "table/NewsPanel.h"
#include "table/OpenCardsNotice.h"
#include "table/PlayerCard.h"
#include "table/SoundSettings.h"
#include "sound/MusicPlayer.h"
#include "table/core/PictureTables.h"

namespace sorvik {

class MainForm;

struct ClientSeams {
    EventLoop& loop;
    StreamSocket& socket;
    LobbyLink& lobby;
    Desktop& desktop;
    SoundDevice& sound;
    const PictureSource* pictures = nullptr;
    // The video component; without one the client uses the relay link and the camera.
    PeerTransport* peers = nullptr;
    CaptureDevice* capture = nullptr;
};

// The session layer's two ways up, answered by the table's features.
class TableHost final : public SessionHost, public PumpClocks {
public:
    explicit TableHost(class TableClient& client) : client_(client) {}
    void LeaveToLobby() override;
    void ShowExitMessage(const QString& text) override;
    void SystemMessage(int list, const QString& line) override;
    void ClearSystemMessages(int list) override;
    void MinimizeTable() override;
    void ChatBlinkStep() override;
    void TurnClockStep() override;
    void StartClockStep() override;
    void BubbleStep() override;
    void CompareBlinkTick() override;

private:
    class TableClient& client_;
};

// The composition root: builds the model, the session layer and the features, runs the
// start-up, registers the frame catalogue, wires the windows' signals to the features, and
// hands the parts out (to each other and to the tests).
class TableClient : public QObject {
    Q_OBJECT
public:
    explicit TableClient(ClientSeams seams);
    ~TableClient() override;

    // The window's load event: the whole start-up. `commandLine` is the program's
    // arguments joined with single spaces.
    void Load(const QString& commandLine);
    // Unloading the main window: everything closes and the program ends.
    [[noreturn]] void Unload();
    // A server frame, as the pump hands it on.
    void DispatchFrame(const PacketFrame& frame) { router_.DispatchFrame(frame); }

    // The model.
    Transport& transport() { return transport_; }
    TableState& state() { return state_; }
    SessionFacts& session() { return session_; }
    TableDisplay& display() { return display_; }
    PumpState& pumpState() { return pumpState_; }
    SettlementState& settlement() { return settlement_; }
    CompareState& compare() { return compare_; }
    DealState& deal() { return deal_; }
    ToolbarState& toolbar() { return toolbar_; }
    ChatState& chat() { return chat_; }
    const MessageLines& messageLines() const { return messageLines_; }
    const StartupParameters& parameters() const { return params_; }
    const PictureTables& pictureTables() const { return pictureTables_; }
    const LayoutScale& scale() const { return scale_; }

    // The session layer.
    Lobby& lobby() { return lobby_; }
    FaultGuard& guard() { return guard_; }
    Connection& connection() { return connection_; }
    ProxyHandshake& proxy() { return proxy_; }
    KeepAlive& keepAlive() { return keepAlive_; }
    Reconnect& reconnect() { return reconnect_; }
    Pump& pump() { return pump_; }

    // The view and the features, made with the table window.
    MainForm& form() { return *form_; }
    MessageLinesView& messageView() { return *messageView_; }
    ActionButtons& actionButtons() { return *actionButtons_; }
    CardDisplay& cardDisplay() { return *cardDisplay_; }
    Chips& chips() { return *chips_; }
    OpenCardsNotice& notice() { return *notice_; }
    Deal& dealer() { return *dealer_; }
    FaceOff& faceOff() { return *faceOff_; }
    SoundSettings& soundSettings() { return *settings_; }
    PlayerCard& playerCard() { return *playerCard_; }
    NewsPanel& news() { return *news_; }
    MusicPlayer& musicPlayer() { return *music_; }
    RecordWindows& records() { return *records_; }
    ChatPanels& chatPanels() { return *chatPanels_; }
    ChatBox& chatBox() { return *chatBox_; }
    ChatDisplay& chatDisplay() { return *chatDisplay_; }
    ExitWindows& exitWindows() { return *exitWindows_; }
    HandReset& handReset() { return *handReset_; }
    Leave& leave() { return *leave_; }
    ExitDialogs& exitDialogs() { return *exitDialogs_; }
    WindowChrome& chrome() { return *chrome_; }
    BossKey& bossKey() { return *bossKey_; }
    HoverFeedback& hover() { return *hover_; }
    Toolbar& toolbarKeys() { return *toolbarFeature_; }
    CompareChoice& compareChoice() { return *compareChoice_; }
    ActionBar& actions() { return *actionBarFeature_; }
    Countdown& countdown() { return *countdown_; }
    Round& round() { return *round_; }
    PeerVideo& video() { return *video_; }
    Sound& sound() { return sound_; }

private:
    void WireWindows();
    // The messages the table acts on, each with its handler.
    void RegisterCatalogue();
    // Registers the handler of message type M.
    template <class M, class F>
    void Route(F handle);
    // Builds the features over the table window, in the order they depend on each other.
    // The start-up, in order: one client per desktop; the window, its controls and the
    // features; the lobby's fields; the video link, the login frame and the first connection;
    // the window shown and the lobby's messages let in.
    void OneClientPerDesktop();
    void BuildTable();
    void ReadCommandLine(const QString& commandLine, std::optional<QString>& environmentKey);
    void StartConnecting();
    void ShowTable();
    // The facets, over the laid-out table, then the features over them.
    void MakeFacets();
    void MakeFeatures();
    // What stops when the table is left, in order: the link and the clocks, up to the wait
    // for the socket to close, then the table's views.
    Teardown TeardownParticipants();
    Teardown LinkTeardown();
    Teardown ViewTeardown();

    ClientSeams seams_;
    StreamSocket& Winsock1;  // the socket to the game server
    // The model.
    Transport transport_;
    TableState state_;
    SessionFacts session_;
    TableDisplay display_;
    PumpState pumpState_;
    SettlementState settlement_;
    CompareState compare_;
    DealState deal_;
    ToolbarState toolbar_;
    MessageLines messageLines_;
    StartupParameters params_;
    TableHost host_{*this};
    // The session layer, in the order it depends on itself.
    Lobby lobby_;
    FaultGuard guard_;
    FrameRouter router_;
    Connection connection_;
    ProxyHandshake proxy_;
    KeepAlive keepAlive_;
    Reconnect reconnect_;
    Pump pump_;
    LayoutScale scale_;
    PictureTables pictureTables_;
    std::unique_ptr<MainForm> form_;
    // The single writers of the facts above and of the form's controls (made by the form).
    std::optional<StakeLabels> stakeLabels_;
    std::optional<SeatPanels> seatPanels_;
    std::optional<MessageLinesView> messageView_;
    std::optional<ToolbarView> toolbarView_;
    std::optional<TurnClockView> turnClock_;
    std::optional<Bubbles> bubbles_;
    std::optional<CardImages> cardImages_;
    std::optional<VideoPanels> videoPanels_;
    std::optional<ChatLineView> chatLine_;
    ChatState chat_;
    JpegFrameCodec frameCodec_;  // the relay link's frames on the wire
    std::unique_ptr<PeerTransport> ownPeers_;
    std::unique_ptr<CaptureDevice> ownCapture_;
    std::unique_ptr<PeerVideo> video_;
    Sound sound_;
    ActionBarState actionBar_;
    // The cards and the animations, made with the table window.
    std::optional<CardDisplay> cardDisplay_;
    std::optional<Chips> chips_;
    std::optional<OpenCardsNotice> notice_;
    std::optional<Deal> dealer_;
    std::optional<FaceOff> faceOff_;
    // Windows and panels of their own.
    std::optional<SoundSettings> settings_;
    std::optional<PlayerCard> playerCard_;
    std::optional<NewsPanel> news_;
    std::optional<MusicPlayer> music_;
    std::optional<RecordWindows> records_;
    // The chat.
    std::optional<ChatPanels> chatPanels_;
    std::optional<ChatBox> chatBox_;
    std::optional<ChatDisplay> chatDisplay_;
    // Leaving the table.
    std::optional<TableContext> context_;
    std::optional<ActionButtons> actionButtons_;
    std::optional<ExitWindows> exitWindows_;
    std::optional<CompareMarkers> compareMarkers_;
    std::optional<HandSummaryView> handSummary_;
    std::optional<HandReset> handReset_;
    std::optional<Leave> leave_;
    std::optional<ExitDialogs> exitDialogs_;
    // The window, the pointer and the keys.
    std::optional<WindowChrome> chrome_;
    std::optional<BossKey> bossKey_;
    std::optional<HoverFeedback> hover_;
    std::optional<Toolbar> toolbarFeature_;
    // The local player's turn.
    std::optional<CompareChoice> compareChoice_;
    std::optional<ActionBar> actionBarFeature_;
    std::optional<Countdown> countdown_;
    std::optional<Round> round_;
    std::optional<Seating> seating_;
    std::optional<TableEnding> tableEnd_;
    std::optional<Settlement> settlementFeature_;
    std::optional<LoginReplies> loginReplies_;
    std::optional<LobbyOrders> lobbyOrders_;
};

}  // namespace sorvik
