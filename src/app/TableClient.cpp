// The composition root: the parts made and wired, the start-up from the lobby's command line,
// and the window's unloading.

#include <cstdlib>

#include "chat/ChatWindows.h"
#include "app/TableClient.h"
#include "platform/EventLog.h"
#include "table/ExitWindows.h"
#include "table/InformationWindow.h"
#include "table/MainForm.h"
#include "video/QtCameraCapture.h"
#include "video/TestCamera.h"
#include "platform/RelayPeerTransport.h"
#include "table/SettingsWindow.h"
#include "results/ResultWindows.h"

namespace sorvik {

// Builds the link layer from the injected seams. A null peer transport or camera seam is replaced
// with one the client owns, and the socket's callbacks are routed to the connection last.
TableClient::TableClient(ClientSeams seams)
    : seams_(seams),
      Winsock1(seams.socket),
      lobby_(seams.lobby, seams.desktop),
      guard_(lobby_),
      router_(transport_, guard_),
      connection_(seams.socket, seams.loop, transport_, pumpState_, params_, lobby_, host_),
      proxy_(connection_, seams.loop, transport_, pumpState_, params_, lobby_, host_, seams.desktop, pump_),
      keepAlive_(seams.loop, transport_, state_),
      reconnect_(seams.loop, connection_, proxy_, transport_, state_, params_, host_),
      pump_(seams.loop, transport_, state_, session_, pumpState_, connection_, keepAlive_, reconnect_, router_, lobby_,
            host_, host_),
      sound_(seams.sound) {
    // The handlers name features that are made later, in Load; they are reached only when a frame
    // is routed.
    RegisterCatalogue();
    // Handshake bytes that the connection sees go to the proxy handshake.
    connection_.onHandshakeBytes = [this] { proxy_.HandshakeReceived(); };
    if (!seams_.peers) {
        // ownPeers_ keeps the default alive, and the seam points at it so every user sees the same
        // transport.
        ownPeers_ = std::make_unique<RelayPeerTransport>(seams_.loop, frameCodec_);
        seams_.peers = ownPeers_.get();
    }
    if (!seams_.capture) {
        // SORVIK_CAMERA=test: a drawn moving picture instead of a camera.
        if (qEnvironmentVariable("SORVIK_CAMERA") == QLatin1String("test"))
            ownCapture_ = std::make_unique<TestCamera>(seams_.loop);
        else
            ownCapture_ = std::make_unique<QtCameraCapture>(seams_.loop);
        seams_.capture = ownCapture_.get();
    }
    // The video takes both seams, so it is made only after any defaults are filled in.
    video_ = std::make_unique<PeerVideo>(state_, *seams_.peers, *seams_.capture, seams_.loop, scale_);
    Winsock1.onDataArrival = [this](const uint8_t* d, size_t n) { connection_.OnDataArrival(d, n); };
    Winsock1.onPeerClosed = [this] { connection_.OnPeerClosed(); };
}

TableClient::~TableClient() {
    // Cleared so that neither the socket nor the lobby calls into a client that is going away.
    Winsock1.onDataArrival = nullptr;
    Winsock1.onPeerClosed = nullptr;
    seams_.lobby.onMessage = nullptr;
}

// Each handler gets its message decoded; a frame that is not one takes the fault path.
template <class M, class F>
void TableClient::Route(F handle) {
    // The handler is captured by value in a callback keyed by the message's type; a failed Decode
    // carries its reason in the DispatchFault.
    router_.Register(M::kType, [handle](const PacketFrame& f) {
        const auto message = M::Decode(f);
        if (!message) throw DispatchFault(message.reason);
        handle(*message);
    });
}

void TableClient::RegisterCatalogue() {
    using namespace protocol;
    // Eleven message types, each handled by one feature.
    Route<GameStart>([this](const auto& m) { round_->OnGameStart(m); });
    Route<TurnUpdate>([this](const auto& m) { round_->OnTurnUpdate(m); });
    Route<GameResult>([this](const auto& m) { settlementFeature_->OnGameResult(m); });
    Route<TableEnd>([this](const auto& m) { tableEnd_->OnTableEnd(m); });
    Route<LoginReply>([this](const auto& m) { loginReplies_->OnLoginReply(m); });
    Route<UserInfo>([this](const auto& m) { seating_->OnUserInfo(m); });
    Route<UserQuit>([this](const auto& m) { seating_->OnUserQuit(m); });
    Route<TableNotice>([this](const auto& m) { tableEnd_->OnTableNotice(m); });
    Route<ReadyNotice>([this](const auto& m) { seating_->OnReadyNotice(m); });
    Route<ReconnectReply>([this](const auto& m) { loginReplies_->OnReconnectReply(m); });
    Route<Chat>([this](const auto& m) { chatDisplay_->ShowChat(m); });
}

void TableClient::Load(const QString& commandLine) {
    // A key handed over in the environment leaves it before anything else runs, so no program
    // started from here (a media helper, the music player) inherits it.
    std::optional<QString> environmentKey;
    if (qEnvironmentVariableIsSet(kLoginKeyVariable)) {
        environmentKey = qEnvironmentVariable(kLoginKeyVariable);
        qunsetenv(kLoginKeyVariable);
    }

    // The order matters. ReadCommandLine writes into the form and message view that BuildTable
    // makes, StartConnecting needs the parsed parameters and the lobby orders, and lobby messages
    // reach the table only once ShowTable registers.
    OneClientPerDesktop();
    BuildTable();
    ReadCommandLine(commandLine, environmentKey);
    StartConnecting();
    ShowTable();
}

void TableClient::OneClientPerDesktop() {
    // A failed lock with no problem text means another client holds it; with a problem, the log
    // and the message give that text instead. Either way the program ends with code 1.
    if (!seams_.lobby.AcquireInstanceLock()) {
        const QString problem = seams_.lobby.Problem();
        if (problem.isEmpty()) {
            seams_.desktop.ShowMessage(QStringLiteral("Sorvik已经运行！"), QStringLiteral("警告"), MessageButtons::Ok);
        } else {
            // Not another client: the link's folder cannot be used, and the lobby could not
            // reach this client through it.
            LogEvent(QStringLiteral("event=lobby_link_unusable problem=\"%1\"").arg(problem));
            seams_.desktop.ShowMessage(QStringLiteral("Sorvik无法使用窗口目录（%1）").arg(problem),
                                       QStringLiteral("警告"), MessageButtons::Ok);
        }
        lobby_.EndProgram(1);
    }
}

void TableClient::BuildTable() {
    // Initial values.
    state_.CountdownReload = 10;

    // The window's size and the layout for this screen.
    const QSize screen = seams_.desktop.ScreenSize();
    // Scale and picture tables both follow the screen size and are made before the form that uses
    // them.
    scale_ = MainForm::ScaleForScreen(screen);
    pictureTables_ = BuildPictureTables(DisplayModeFor(screen.width(), screen.height()));
    form_ = std::make_unique<MainForm>(seams_.pictures, &scale_);
    // The form sizes itself for the screen before it lays out the table below.
    form_->ApplyWindowSize(screen);

    // Pump slots, sound, table counters and the table's controls.
    transport_.Slots.DisarmAll();
    // No silence is counted and no login waits before the first connection.
    pumpState_.SilenceCount = 0;
    pumpState_.LoginPending = false;
    sound_.Start(seams_.desktop.ProgramFolder());
    form_->LayOutTable(pictureTables_);
    // Facets come before features because each feature takes references to facets made here.
    MakeFacets();
    MakeFeatures();
    toolbar_.ToolbarUsed.fill(false);
    toolbar_.ToolbarUsed[2] = true;  // the start button stays locked until released
    WireWindows();
    // Video panels come from the form; the video writes lines to the message view and starts the
    // music player through callbacks.
    videoPanels_.emplace(form_->MakeVideoPanels());
    video_->Attach(
        &*videoPanels_, seams_.pictures, &seams_.desktop,
        [this](const QString& line) { messageView_->AddMessageLine(line); }, [this] { music_->LaunchMusicPlayer(); });
    video_->StartLocalCapture();
}

void TableClient::ReadCommandLine(const QString& commandLine, std::optional<QString>& environmentKey) {
    const QString line = commandLine.trimmed();
    // A line that is empty after trimming means no lobby started the client.
    if (line.isEmpty()) {
        seams_.desktop.ShowMessage(QStringLiteral("本游戏需从游戏大厅中启动！"), QStringLiteral("警告"),
                                   MessageButtons::Ok);
        lobby_.EndProgram(1);
    }
    QString titleRead;
    const auto parsed = ParseCommandLine(line, &titleRead);
    // The title the parser read is set even when parsing fails, before the failure path runs.
    lobby_.SetTitle(titleRead);
    if (!parsed) lobby_.FailStartup();
    params_ = *parsed;
    if (environmentKey) {
        params_.LoginKey = *environmentKey;  // field 2 holds only a placeholder then
        // The copy held in the optional is overwritten with zero characters; its length is kept.
        environmentKey->fill(QChar(0));
    }
    // Field 12 names the lobby only with custom titles. The fixed title holds from here on, so
    // the first connection's waits (the proxy's time-out) look for the lobby the rest of the
    // run looks for.
    if (!params_.CustomTitles) lobby_.SetTitle(QString::fromUtf8(kDefaultLobbyTitle));
    form_->ShowLocation(params_.LocationText);
}

void TableClient::StartConnecting() {
    // The video relay at the game server's host.
    video_->StartPeerVideo(params_.ServerHost, params_.UserName, params_.LoginKey);

    // The first message line; ring mode for the direct connection.
    messageView_->Clear(0);
    messageView_->Add(0, QStringLiteral("正在连接服务器..."));
    // Any pump left running stops before ConnectDirect starts it again.
    pump_.StopPump();
    transport_.RingReceive = true;
    form_->HideDealerMark();

    // The login frame; the key is not kept.
    const auto login = BuildLoginFrame(params_.UserName, params_.LoginKey);
    params_.LoginKey.fill(QChar(0));
    params_.LoginKey.clear();
    if (!login) lobby_.FailStartup();
    connection_.LoginFrame = *login;

    // The first connection attempt. Any other proxy type makes none.
    if (params_.ProxyType == 0) {
        // ConnectDirect starts the connection, the pump and the connect slot; the proxy path
        // disarms that slot before its handshake.
        lobbyOrders_->ConnectDirect();
    } else if (params_.ProxyType == 5) {
        transport_.Slots.ConnectSlot.Disarm();
        proxy_.ConnectViaProxy();
    }
}

void TableClient::ShowTable() {
    // Show the window under its caption.
    if (params_.CustomTitles)
        form_->SetCaption(params_.TableCaption);
    else
        lobby_.SetTitle(QString::fromUtf8(kDefaultLobbyTitle));
    form_->show();

    // The local seat is unknown until the first player description.
    state_.Seats[0].SeatBit = 0;

    // From here on the lobby's messages reach the table.
    seams_.lobby.onMessage = [this](uint32_t m, uint32_t w, uint32_t l) { lobbyOrders_->TableWindowProc(m, w, l); };
    // Registration uses the window title and comes after the handler is in place.
    seams_.lobby.Register(form_->windowTitle());
}

void TableClient::MakeFacets() {
    // Each facet is a view made by the form; cardImages_ needs bubbles_, so bubbles are made
    // first.
    stakeLabels_.emplace(form_->MakeStakeLabels(display_));
    seatPanels_.emplace(form_->MakeSeatPanels(display_));
    messageView_.emplace(form_->MakeMessageLines(messageLines_));
    toolbarView_.emplace(form_->MakeToolbarView(pictureTables_));
    turnClock_.emplace(form_->MakeTurnClock());
    bubbles_.emplace(form_->MakeBubbles(pictureTables_));
    cardImages_.emplace(form_->MakeCardImages(pictureTables_, *bubbles_));
    actionButtons_.emplace(form_->MakeActionButtons(state_, pictureTables_));
    compareMarkers_.emplace(form_->MakeCompareMarkers(pictureTables_));
    handSummary_.emplace(form_->MakeHandSummary());
    chatLine_.emplace(form_->MakeChatLine());
    news_.emplace(form_->MakeNewsPanel());
}

void TableClient::MakeFeatures() {
    // Features are made in dependency order, each taking references to the facets and features
    // before it. Callbacks that name later features are lambdas, run only when their event fires.
    cardDisplay_.emplace(*form_, *cardImages_, state_, pictureTables_, scale_, lobby_);
    chips_.emplace(*form_, seams_.pictures, pictureTables_, scale_, sound_, seams_.loop);
    notice_.emplace(*form_);
    dealer_.emplace(seams_.loop, guard_, *cardImages_, deal_, scale_, sound_, *chips_);
    // The face-off shares the connection's table epoch, which the teardown advances.
    faceOff_.emplace(*form_, *cardImages_, seams_.loop, pictureTables_, scale_, sound_, connection_.TableEpoch);
    settings_.emplace(*form_, seams_.pictures, pictureTables_, scale_, sound_, state_);
    playerCard_.emplace(*form_, state_, scale_);
    music_.emplace(seams_.lobby, seams_.desktop, sound_, state_);
    records_.emplace(*form_, seams_.pictures, seams_.desktop, settlement_);
    chatPanels_.emplace(*form_, seams_.pictures, scale_, seams_.desktop, chat_);
    chatBox_.emplace(*chatLine_, seams_.loop, state_, session_, chat_, transport_, *chatPanels_);
    chatDisplay_.emplace(*toolbarView_, state_, pumpState_, transport_, *chatPanels_, sound_, seams_.desktop,
                         [this](const QString& line) { messageView_->AddMessageLine(line); });
    // Phrases picked in the chat panels are sent through the chat box, and the chat box's boss key
    // acts like F1 at the table.
    chatPanels_->onPhrase = [this](const QString& phrase) { chatBox_->SendPhrase(phrase); };
    chatBox_->onBossKey = [this] { toolbarFeature_->OnTableKey(Qt::Key_F1); };
    // The table context bundles the shared state and views that the features after it take as one
    // argument.
    context_.emplace(TableContext{state_, session_, transport_, seams_.loop, sound_, pictureTables_, scale_, *form_,
                                  lobby_, *toolbarView_, *turnClock_, *bubbles_, *cardImages_, *messageView_});
    exitWindows_.emplace(seams_.pictures, pictureTables_, scale_);
    handReset_.emplace(*context_, compare_, *chatPanels_, *notice_, *actionButtons_, *compareMarkers_, *handSummary_,
                       *chips_, *stakeLabels_, reconnect_);
    // Leave gets the named teardown steps from TeardownParticipants.
    leave_.emplace(*context_, connection_, pump_, keepAlive_, *video_, *handReset_, TeardownParticipants());
    exitDialogs_.emplace(*context_, *exitWindows_, *notice_, connection_, *leave_);
    // The exit window's buttons feed the exit dialogs, which are made just above.
    exitWindows_->onExitConfirmed = [this] { exitDialogs_->ExitConfirmed(); };
    exitWindows_->onExitCancelled = [this] { exitDialogs_->ExitCancelled(); };
    exitWindows_->onOtherExitOk = [this] { exitDialogs_->OtherExitOk(); };
    chrome_.emplace(*context_, *video_);
    chrome_->onClose = [this] { exitDialogs_->ToggleExitConfirm(); };
    bossKey_.emplace(*context_, *playerCard_, *settings_, *exitWindows_, *records_, *chatPanels_);
    hover_.emplace(*context_, toolbar_, actionBar_, *actionButtons_, *records_, *playerCard_, *chrome_);
    compareChoice_.emplace(*context_, compare_, *compareMarkers_);
    actionBarFeature_.emplace(*context_, actionBar_, compare_, *actionButtons_, *stakeLabels_, *chips_, *cardDisplay_,
                              *compareChoice_, seams_.desktop);
    // Countdown takes the hand reset and action bar made just before it; round then takes it among
    // its parts.
    countdown_.emplace(*context_, toolbar_, *handReset_, *actionBarFeature_);
    round_.emplace(*context_, Round::Parts{display_,     compare_,   pumpState_,    toolbar_,           deal_,
                                           connection_,  keepAlive_, *notice_,      *stakeLabels_,      *actionButtons_,
                                           *seatPanels_, *records_,  *exitWindows_, *handReset_,        *cardDisplay_,
                                           *chips_,      *faceOff_,  *dealer_,      *actionBarFeature_, *countdown_});
    seating_.emplace(*context_, display_, toolbar_, *seatPanels_, *messageView_, *records_, *handReset_, *video_);
    tableEnd_.emplace(*context_, settlement_, connection_, *seatPanels_, *messageView_, *records_, *leave_,
                      *exitDialogs_);
    // The end of the table can unload the whole client.
    tableEnd_->unload = [this] { Unload(); };
    settlementFeature_.emplace(*context_, settlement_, pumpState_, toolbar_, *records_, *stakeLabels_, *seatPanels_,
                               *handSummary_, *messageView_, *chips_, *countdown_);
    loginReplies_.emplace(*context_, pumpState_, keepAlive_, *exitWindows_, *messageView_, *news_, *bossKey_,
                          seams_.desktop);
    // Lobby orders are made here, before StartConnecting calls ConnectDirect through them.
    lobbyOrders_.emplace(*context_, pumpState_, toolbar_, params_, connection_, proxy_, pump_, *leave_, *video_);
    toolbarFeature_.emplace(*context_, toolbar_, seams_.pictures, *records_, *chatPanels_, *chatBox_, *settings_,
                            *exitDialogs_, *leave_, *handReset_, *bossKey_);
}

Teardown TableClient::TeardownParticipants() {
    // Link steps come first in the list, view steps after them.
    Teardown parts = LinkTeardown();
    for (TeardownParticipant& part : ViewTeardown()) parts.push_back(std::move(part));
    return parts;
}

Teardown TableClient::LinkTeardown() {
    return {
        // Frames and timers of this table are stale from here on.
        {"table epoch", [this] { connection_.TableEpoch.Advance(); }},
        {"hand",
         [this] {
             state_.StopHand();
             // The hand stops and the start button is locked again, as BuildTable leaves it.
             toolbar_.ToolbarUsed[2] = true;
         }},
        // No clock goes on: the slots, the pump and the keep-alive stop.
        {"clocks",
         [this] {
             transport_.Slots.DisarmAll();
             pump_.StopPump();
             keepAlive_.Stop();
         }},
        // A deal under way stops with the table: no card moves and no ante flies after a leave.
        {"deal", [this] { dealer_->StopDeal(); }},
        // The message lines are the next table's.
        {"message lines",
         [this] {
             messageView_->Clear(0);
             messageView_->Clear(1);
         }},
        {"connection",
         [this] {
             // Closing the socket also ends any login that is still waiting.
             connection_.Winsock1.Close();
             pumpState_.LoginPending = false;
         }},
        {"open cards notice", [this] { notice_->Hide(); }},
        {"score sheet", [this] { records_->HideSuanfen(); }},
        // The wait for the socket to close is bounded.
        {"socket closed",
         [this] {
             // Waits until the socket leaves the connected state, for at most
             // kTeardownWaitSeconds.
             seams_.loop.WaitUntil([this] { return connection_.Winsock1.State() != kSocketConnected; },
                                   kTeardownWaitSeconds);
         }},
    };
}

Teardown TableClient::ViewTeardown() {
    return {
        {"hover scores",
         [this] {
             // The hover score labels lose their captions.
             for (TextLabel* l : records_->suanfen().sf) l->SetCaption({});
         }},
        // A table left without the leave frame (a lost link, a table that ended) takes its
        // players' video too; away from the table the camera stops and its light goes off.
        {"video",
         [this] {
             video_->DropAllPlayers();
             video_->StopLocalCapture();
         }},
        // Every position's occupant and profile.
        {"seats",
         [this] {
             // For all four positions, the panel, account name, seat bit and profile are reset.
             for (int p = 0; p < 4; ++p) {
                 seatPanels_->ClearPosition(p);
                 state_.Seats[p].AccountName.clear();
                 state_.Seats[p].SeatBit = 0;
                 state_.Profiles[p] = SeatProfile{};
             }
         }},
        {"records", [this] { records_->ClearForNextTable(); }},
        {"scores",
         [this] {
             // Cumulative score and running net go back to zero for the next table.
             settlement_.CumulativeScore.fill(0);
             settlement_.RunningNet.fill(0);
         }},
        {"bubbles", [this] { bubbles_->HideAll(); }},
        {"talk", [this] { chatPanels_->ClearTalk(); }},
        {"rings", [this] { transport_.ResetRings(); }},
        {"seat count",
         [this] {
             // No one is seated and no hand runs.
             state_.SeatedCount = 0;
             state_.StopHand();
         }},
        // The window goes down with its exit window.
        {"window",
         [this] {
             form_->showMinimized();
             exitWindows_->HideExit();
         }},
        // No game is counted any more; one left before its four results were in is not
        // settled at the next table.
        {"game count",
         [this] {
             settlement_.GameCount = 0;
             settlement_.ResultFrameCount = 0;
         }},
        // The continue button as a new table starts it.
        {"start button",
         [this] {
             // Hidden but enabled, so the next table can show it ready to press.
             toolbarView_->ShowStartButton(false);
             toolbarView_->EnableStartButton(true);
         }},
        {"chips", [this] { chips_->UnloadChips(); }},
    };
}

void TableClient::WireWindows() {
    MainForm* f = form_.get();
    // Closing the window unloads the whole client.
    connect(f, &MainForm::closeRequested, this, [this] { Unload(); });
    connect(f, &MainForm::restored, this, [this] {
        chrome_->OnWindowRestored();
        bossKey_->OnTableRestored();
    });
    connect(f, &MainForm::activated, this, [this] { chrome_->OnWindowActivated(); });
    connect(f, &MainForm::frameMouseMoved, this, [this] { chrome_->PointerAway(); });
    connect(f, &MainForm::minimized, this, [this] { chrome_->OnWindowMinimized(); });
    connect(f, &MainForm::tableMouseMoved, this, [this](bool bar) { hover_->TableMouseMove(bar); });
    connect(f, &MainForm::topBarMouseMoved, this, [this] { playerCard_->Hide(); });
    connect(f, &MainForm::tablePressed, this, [this] { toolbarFeature_->TablePressed(); });
    connect(f, &MainForm::tableKey, this, [this](int key) { toolbarFeature_->OnTableKey(key); });
    connect(f, &MainForm::dragStarted, this, [this] { chatPanels_->HideChatWindows(); });
    connect(f, &MainForm::newsLoaded, this, [this] { news_->OnWebComplete(); });
    connect(f, &MainForm::newsFailed, this, [this] { news_->OnWebError(); });
    // Only http and https links from the news panel open outside; other schemes are ignored.
    connect(f, &MainForm::newsLinkClicked, this, [this](const QUrl& target) {
        if (target.scheme() == "http" || target.scheme() == "https") seams_.desktop.OpenUrl(target.toString());
    });
    connect(f, &MainForm::actionClicked, this, [this](int k) { actionBarFeature_->OnActionClick(k); });
    connect(f, &MainForm::toolbarClicked, this, [this](int k) { toolbarFeature_->OnToolbarClick(k); });
    connect(f, &MainForm::toolbarHovered, this, [this](int k) { hover_->OnToolbarHover(k); });
    connect(f, &MainForm::actionHovered, this, [this](int k) { hover_->OnActionHover(k); });
    connect(f, &MainForm::portraitHovered, this, [this](int p) { playerCard_->ShowPlayerInfo(p, false); });
    connect(f, &MainForm::videoHovered, this, [this](int p) { playerCard_->ShowPlayerInfo(p, true); });
    connect(f, &MainForm::opponentPortraitClicked, this, [this](int p) { chatBox_->StartPrivateMessage(p); });
    connect(f, &MainForm::chatKey, this, [this](int key) { chatBox_->OnChatKey(key); });
    connect(f, &MainForm::chatEdited, this, [this] { chatBox_->OnChatChanged(); });
    connect(f, &MainForm::chatHistoryClicked, this, [this] { chatPanels_->ToggleTalk(); });
    connect(f, &MainForm::phraseClicked, this, [this](int page) { chatPanels_->OpenPhrasePage(page); });
    connect(f, &MainForm::compareTargetClicked, this, [this](int k) { compareChoice_->OnCompareTargetClick(k); });
    connect(f, &MainForm::phraseHovered, this, [this](int which) { hover_->OnPhraseHover(which); });
    connect(f, &MainForm::phraseStripHovered, this, [this] { hover_->OnPhraseStripHover(); });
    connect(f, &MainForm::scoreIconHovered, this, [this] { records_->ShowSuanfen(); });
    connect(f, &MainForm::chromeButton, this, [this](bool close, int state) { chrome_->OnChromeButton(close, state); });
}

void TableClient::Unload() {
    if (sound_.SoundOn) sound_.StopSound();
    video_->StopPeerVideo();
    // The lobby handler is cleared before unregistering, so no order reaches a client that is
    // unloading.
    seams_.lobby.onMessage = nullptr;
    seams_.lobby.Unregister();
    // form_ stays null until BuildTable, which makes the other windows in the same call, so one
    // check covers them all.
    if (form_) {  // the windows of the table, made with it
        exitWindows_->HideExit();
        exitWindows_->HideOtherExit();
        settings_->Hide();
        playerCard_->Hide();
        records_->HideScore();
        records_->HideHero();
        records_->HideSuanfen();
        chatPanels_->HideChatWindows();
        form_->hide();
    }
    // Exit code 0 marks a normal end, unlike the code 1 of the start-up failures.
    lobby_.EndProgram(0);
}

// ---- The session layer's two ways up ----

void TableHost::LeaveToLobby() { client_.leave().LeaveToLobby(); }
// Each forward looks the feature up through the client at call time, so the session layer holds no
// feature of its own.
void TableHost::ShowExitMessage(const QString& text) { client_.exitDialogs().ShowExitMessage(text); }
void TableHost::SystemMessage(int list, const QString& line) { client_.messageView().Add(list, line); }
void TableHost::ClearSystemMessages(int list) { client_.messageView().Clear(list); }
void TableHost::MinimizeTable() { client_.form().showMinimized(); }
void TableHost::ChatBlinkStep() { client_.chatDisplay().ChatBlinkStep(); }
void TableHost::TurnClockStep() { client_.countdown().TurnClockStep(); }
void TableHost::StartClockStep() { client_.countdown().StartClockStep(); }
void TableHost::BubbleStep() { client_.round().BubbleStep(); }
void TableHost::CompareBlinkTick() { client_.compareChoice().CompareBlinkTick(); }

}  // namespace sorvik
