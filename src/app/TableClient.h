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
class ExitConfirmWindow;
class OtherExitWindow;
class SettingsWindow;
class InformationWindow;
class ScoreWindow;
class HeroWindow;
class SuanfenWindow;
class TalkWindow;
class PhraseWindow;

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



class TableClient : public QObject, public SessionHost, public PumpClocks {
    Q_OBJECT
public:
    explicit TableClient(ClientSeams seams);
    ~TableClient() override;

    // The window's load event: the whole start-up. `commandLine` is the program's
    // arguments joined with single spaces.
    void Load(const QString& commandLine);
    // Unloading the main window: everything closes and the program ends.
    [[noreturn]] void Unload();

    // The lobby link's window procedure.
    void TableWindowProc(uint32_t message, uint32_t wParam, uint32_t lParam);
    void RestoreLobby();
    void MinimizeLobby();
    void NotifyLobby(uint32_t code);
    bool LobbyFound();

    // The pump and the keep-alive.
    void PumpTick();
    void KeepAliveTick();
    void OnDataArrival(const uint8_t* data, size_t size);
    void OnPeerClosed();

    // Server frames.
    void DispatchFrame(const PacketFrame& frame);
    // Runs a frame's handling under the fault guard: any fault restores the lobby and ends
    // the program.
    void RunGuarded(const std::function<void()>& handling);
    void OnLoginReply(const PacketFrame& frame);
    void OnReconnectReply(const PacketFrame& frame);
    void OnUserInfo(const PacketFrame& frame);
    void OnUserQuit(const PacketFrame& frame);
    void OnReadyNotice(const PacketFrame& frame);
    void OnTableEnd(const PacketFrame& frame);
    void OnTableNotice(const PacketFrame& frame);
    void CloseTable(const QString& text);
    void OnGameResult(const PacketFrame& frame);
    void ShowGameResult(const PacketFrame& frame);

    // The statistics file and the record windows.
    QString StatisticsFile() const;
    void SaveGameRecord(int n);
    void LoadGameRecord(int n);
    void ToggleScore();
    void ToggleHero();
    void HeroNumClicked();
    void HeroGradeClicked(int k);
    void HeroDoubleClicked(int row);
    void ShowSuanfen();

    // Leaving the table.
    void LeaveToLobby() override;
    void SendQuit();
    void TeardownTable();
    void ResetHandState();
    void ResetForNextHand();
    void ResetTableView();
    void ShowExitMessage(const QString& text) override;
    void SystemMessage(int list, const QString& line) override;
    void ClearSystemMessages(int list) override;
    void MinimizeTable() override;

    // The table's short clocks, run by the pump.
    void ChatBlinkStep() override;
    void TurnClockStep() override;
    void StartClockStep() override;
    void BubbleStep() override;
    void ToggleExitConfirm();
    void ExitConfirmed();   // frmExit's pbCloseMe
    void ExitCancelled();   // frmExit's pbCancel
    void OtherExitOk();     // frmOtherExit's imgOK
    void OtherExitCancel(); // frmOtherExit's imgCancel

    // The SOCKS5 proxy path.
    void ConnectViaProxy();
    void SendHandshake(uint8_t step);
    void HandshakeReceived();

    // The table's pointer feedback, the toolbar and the keys.
    void OnToolbarClick(int k);
    void OnToolbarHover(int k);
    void TableMouseMove(bool fromBottomBar);
    void TablePressed();
    void OnTableKey(int key);
    void OnActionHover(int k);
    void ResetActionHover();
    void OnPhraseHover(int which);
    void OnPhraseStripHover();
    void ShowPlayerInfo(int position, bool fromVideo);
    void OnChromeButton(bool close, int event);  // 0 press, 1 move, 2 release, 3 click
    void OnWindowActivated();
    void OnWindowMinimized();
    void OnWindowRestored();

    // The news panel: shown over the Bird picture once a page has loaded, unless a page
    // failed to load before.
    void OnWebComplete();
    void OnWebError();
    NewsPanel& news() { return *news_; }

    // The external music player: its window gets 1135, or the program is started.
    void LaunchMusicPlayer();

    // The sound settings window.
    void ToggleSettings();
    void OnSettingsOption(int k);
    void SettingsAccept();
    void SettingsCancel();

    // The hand: game start, turn updates, the local turn.
    void OnGameStart(const PacketFrame& frame);
    void OnTurnUpdate(const PacketFrame& frame);
    void OpenHands(const PacketFrame& frame, bool stakeCase);
    void OfferTurnActions(uint8_t allowedMask, int stake);
    void OnActionClick(int k);
    void RaiseStep(int n);
    void ShowActionDisabled(int k);
    void OfferAction(int k);
    void TurnTimeout();
    void BeginCompareChoice();
    void OnCompareTargetClick(int k);
    void CompareBlinkTick() override;
    void AutoCompare();

    // Cards and animations.
    void ShowCard(int position, int imageIndex, int pictureNumber);
    void SortHand(int position);
    void StartDeal();
    void DealTick();
    void DealSound();
    void AnimateBet(int position, int amount);
    void CollectPot(int position);
    void ShowCompare(int a, int b, std::array<int16_t, 24>& cards);
    void ShowNotice(const QString& text);
    int ChipCount() const { return chips_->ChipCount(); }
    PictureBox* ImgCoin(int k) { return chips_->ImgCoin(k); }
    QWidget& frm_kaipai() { return notice_->frm_kaipai(); }

    // Chat: the chat box, private messages, relayed lines, the chat and phrase windows.
    void OnChatKey(int key);  // a key in the chat box, before the box acts on it
    void OnChatChanged();
    void SendChatByEnter();
    void SendChatByButton();
    void ChatTimerTick();
    void StartPrivateMessage(int position);
    void ShowChat(const PacketFrame& frame);
    void AddMessageLine(const QString& line);
    void ToggleTalk();
    void ShowTalk();
    void OnTalkListKey(int key);
    void OpenPhrasePage(int page);
    void SendPhrase(const QString& phrase);
    TalkWindow& Talk();
    PhraseWindow& huifu();
    ChatState& chat() { return chat_; }
    bool ChatTimerRunning() const { return chatBox_->ChatTimerRunning(); }
    void HideChatWindows();

    // The reconnect controller.
    void StartReconnect();
    void ReconnectTick();
    void ReconnectAttempt();
    bool ReconnectRunning() const;

    // State, for the window's other parts and for tests.
    Transport& transport() { return transport_; }
    TableState& state() { return state_; }
    TableDisplay& display() { return display_; }
    PumpState& pumpState() { return pumpState_; }
    SettlementState& settlement() { return settlement_; }
    CompareState& compare() { return compare_; }
    DealState& deal() { return deal_; }
    ToolbarState& toolbar() { return toolbar_; }
    int ReconnectAttempts() const { return reconnect_.ReconnectAttempts; }
    Pump& pump() { return pump_; }
    const Bill& bill() const { return records_->bill(); }
    const HeroHistory& heroHistory() const { return records_->heroHistory(); }
    const MessageLines& messageLines() const { return messageLines_; }
    const StartupParameters& parameters() const { return params_; }
    const PacketFrame& loginFrame() const { return connection_.LoginFrame; }
    MainForm& form() { return *form_; }
    ExitConfirmWindow& frmExit();
    OtherExitWindow& frmOtherExit();
    SettingsWindow& VosSet();
    InformationWindow& Information();
    ScoreWindow& Score();
    HeroWindow& Hero();
    SuanfenWindow& suanfen();
    PeerVideo& video() { return *video_; }
    Sound& sound() { return sound_; }
    const PictureTables& pictureTables() const { return pictureTables_; }
    const LayoutScale& scale() const { return scale_; }
    QString lobbyTitle() const { return lobby_.Title(); }
    bool PumpRunning() const;
    bool KeepAliveRunning() const;

    // A ready or leave frame, a keep-alive: zeroed, byte 3 the type, byte 6 the local seat.
    PacketFrame GameFrame(uint8_t type) const;

private:
    [[noreturn]] void FailStartup();
    [[noreturn]] void EndProgram(int code);
    // The direct connection, with the pump that waits for it.
    void ConnectDirect();
    // The single writers of the bill and the history: the model, then the window's list.
    void AddBillLine(int list, const QString& line);
    void ClearBill(int list);
    void AddHeroLine(int position, const QString& line);  // position -1: the game numbers
    void ClearHero();
    void WireWindows();
    // The messages the table acts on, each with its handler.
    void RegisterCatalogue();
    // Tears the table down and hands the screen to the lobby (the program ends without one).
    void ReturnToLobby();
    // Shows the countdown at a design position with 15 in green.
    void ShowCountdown(double left, double top);
    void ClearPosition(int p);
    void SetAvatar(int p, int index);

    ClientSeams seams_;
    StreamSocket& Winsock1;  // the socket to the game server
    // The model.
    Transport transport_;
    TableState state_;
    TableDisplay display_;
    PumpState pumpState_;
    SettlementState settlement_;
    CompareState compare_;
    DealState deal_;
    ToolbarState toolbar_;
    MessageLines messageLines_;
    StartupParameters params_;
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
    // The single writers of the facts above, over the form's controls (made with the form).
    std::optional<StakeLabels> stakeLabels_;
    std::optional<SeatPanels> seatPanels_;
    std::optional<MessageLinesView> messageView_;
    ChatState chat_;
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
    void AddToStake(int position, int units);
    void CollapseCards(int position);
};

}  // namespace sorvik
