// Start-up from the lobby's command line, the lobby link and the window's unloading.

#include <QFont>
#include <cstdlib>

#include "chat/ChatWindows.h"
#include "app/TableClient.h"
#include "table/ExitWindows.h"
#include "table/InformationWindow.h"
#include "table/MainForm.h"
#include "table/WebPanel.h"
#include "video/QtCameraCapture.h"
#include "video/VideoDisplay.h"
#include "video/core/RelayPeerTransport.h"
#include "table/SettingsWindow.h"
#include "results/ResultWindows.h"

namespace sorvik {

TableClient::TableClient(ClientSeams seams)
    : seams_(seams),
      Winsock1(seams.socket),
      lobby_(seams.lobby, seams.desktop),
      guard_(lobby_),
      router_(transport_, guard_),
      connection_(seams.socket, seams.loop, transport_, pumpState_, params_, lobby_, *this),
      proxy_(connection_, seams.loop, transport_, pumpState_, params_, lobby_, *this, seams.desktop, pump_),
      keepAlive_(seams.loop, transport_, state_),
      reconnect_(seams.loop, connection_, proxy_, transport_, state_, params_, *this),
      pump_(seams.loop, transport_, state_, pumpState_, connection_, keepAlive_, reconnect_, router_, lobby_, *this,
            *this),
      sound_(seams.sound) {
    RegisterCatalogue();
    connection_.onHandshakeBytes = [this] { proxy_.HandshakeReceived(); };
    if (!seams_.peers) {
        ownPeers_ = std::make_unique<RelayPeerTransport>(seams_.loop);
        seams_.peers = ownPeers_.get();
    }
    if (!seams_.capture) {
        ownCapture_ = std::make_unique<QtCameraCapture>(seams_.loop);
        seams_.capture = ownCapture_.get();
    }
    video_ = std::make_unique<PeerVideo>(state_, *seams_.peers, *seams_.capture, seams_.loop, scale_);
    Winsock1.onDataArrival = [this](const uint8_t* d, size_t n) { connection_.OnDataArrival(d, n); };
    Winsock1.onPeerClosed = [this] { connection_.OnPeerClosed(); };
}

TableClient::~TableClient() {
    Winsock1.onDataArrival = nullptr;
    Winsock1.onPeerClosed = nullptr;
    seams_.lobby.onMessage = nullptr;
}

void TableClient::EndProgram(int code) { lobby_.EndProgram(code); }

void TableClient::FailStartup() { lobby_.FailStartup(); }

void TableClient::RegisterCatalogue() {
    router_.Register(GameStart, [this](const PacketFrame& f) { OnGameStart(f); });
    router_.Register(TurnUpdate, [this](const PacketFrame& f) { OnTurnUpdate(f); });
    router_.Register(GameResult, [this](const PacketFrame& f) { OnGameResult(f); });
    router_.Register(TableEnd, [this](const PacketFrame& f) { OnTableEnd(f); });
    router_.Register(LoginReply, [this](const PacketFrame& f) { OnLoginReply(f); });
    router_.Register(UserInfo, [this](const PacketFrame& f) { OnUserInfo(f); });
    router_.Register(UserQuit, [this](const PacketFrame& f) { OnUserQuit(f); });
    router_.Register(TableNotice, [this](const PacketFrame& f) { OnTableNotice(f); });
    router_.Register(ReadyNotice, [this](const PacketFrame& f) { OnReadyNotice(f); });
    router_.Register(ReconnectReply, [this](const PacketFrame& f) { OnReconnectReply(f); });
    router_.Register(ChatMessage, [this](const PacketFrame& f) { ShowChat(f); });
}

void TableClient::Load(const QString& commandLine) {
    // 1. One client per desktop.
    if (!seams_.lobby.AcquireInstanceLock()) {
        seams_.desktop.ShowMessage(QStringLiteral("Sorvik已经运行！"), QStringLiteral("警告"),
                                   MessageButtons::Ok);
        EndProgram(1);
    }
    // 2. Initial values.
    state_.CountdownReload = 10;
    state_.BossKeyActive = false;

    // 3. The window's size and the layout for this screen.
    const QSize screen = seams_.desktop.ScreenSize();
    scale_ = MainForm::ScaleForScreen(screen);
    pictureTables_ = BuildPictureTables(DisplayModeFor(screen.width(), screen.height()));
    form_ = std::make_unique<MainForm>(seams_.pictures, &scale_);
    form_->ApplyWindowSize(screen);
    stakeLabels_.emplace(display_, *form_);
    seatPanels_.emplace(display_, *form_);
    messageView_.emplace(messageLines_, *form_);

    // 4. Pump slots, sound, table counters and the table's controls.
    transport_.Slots.DisarmAll();
    pumpState_.SilenceCount = 0;
    pumpState_.LoginPending = false;
    sound_.Start(seams_.desktop.ProgramFolder());
    form_->LayOutTable(pictureTables_);
    cardDisplay_.emplace(*form_, state_, pictureTables_, scale_, lobby_);
    chips_.emplace(*form_, seams_.pictures, pictureTables_, scale_, sound_, seams_.loop);
    notice_.emplace(form_.get());
    dealer_.emplace(seams_.loop, guard_, *form_, deal_, pictureTables_, scale_, sound_, *chips_);
    faceOff_.emplace(*form_, seams_.loop, pictureTables_, scale_, sound_);
    settings_.emplace(*form_, seams_.pictures, pictureTables_, scale_, sound_, state_);
    playerCard_.emplace(*form_, state_, scale_);
    news_.emplace(*form_);
    music_.emplace(seams_.lobby, seams_.desktop, sound_, state_);
    records_.emplace(*form_, seams_.pictures, seams_.desktop, settlement_);
    chatPanels_.emplace(*form_, seams_.pictures, scale_, seams_.desktop, chat_);
    chatBox_.emplace(*form_, seams_.loop, state_, chat_, transport_, *chatPanels_);
    chatDisplay_.emplace(*form_, pictureTables_, state_, pumpState_, transport_, *chatPanels_, sound_, seams_.desktop,
                         [this](const QString& line) { AddMessageLine(line); });
    chatPanels_->onPhrase = [this](const QString& phrase) { chatBox_->SendPhrase(phrase); };
    chatBox_->onBossKey = [this] { OnTableKey(Qt::Key_F1); };
    context_.emplace(TableContext{state_, transport_, seams_.loop, sound_, pictureTables_, scale_, *form_, lobby_});
    actionButtons_.emplace(state_, pictureTables_, *form_);
    exitWindows_.emplace(seams_.pictures, pictureTables_, scale_);
    handReset_.emplace(*form_, state_, compare_, transport_, pictureTables_, scale_, *chatPanels_, *notice_,
                       *actionButtons_, *chips_, *stakeLabels_, reconnect_);
    leave_.emplace(*context_, pumpState_, settlement_, toolbar_, connection_, pump_, keepAlive_, *handReset_, *video_,
                   *dealer_, *chips_, *notice_, *messageView_, *seatPanels_, *records_, *chatPanels_, *exitWindows_);
    exitDialogs_.emplace(*context_, *exitWindows_, *notice_, connection_, *leave_);
    exitWindows_->onExitConfirmed = [this] { ExitConfirmed(); };
    exitWindows_->onExitCancelled = [this] { ExitCancelled(); };
    exitWindows_->onOtherExitOk = [this] { OtherExitOk(); };
    exitWindows_->onOtherExitCancel = [this] { OtherExitCancel(); };
    chrome_.emplace(*context_, *video_);
    chrome_->onClose = [this] { ToggleExitConfirm(); };
    bossKey_.emplace(*context_, *playerCard_, *settings_, *exitWindows_, *records_, *chatPanels_);
    hover_.emplace(*context_, toolbar_, actionBar_, *records_, *playerCard_, *chrome_);
    compareChoice_.emplace(*context_, compare_);
    actionBarFeature_.emplace(*context_, actionBar_, compare_, *actionButtons_, *stakeLabels_, *chips_, *cardDisplay_,
                              *compareChoice_);
    countdown_.emplace(*context_, toolbar_, *handReset_, *actionBarFeature_);
    round_.emplace(*context_, Round::Parts{display_, compare_, pumpState_, toolbar_, deal_, connection_, keepAlive_,
                                           *notice_, *stakeLabels_, *seatPanels_, *records_, *exitWindows_, *handReset_,
                                           *cardDisplay_, *chips_, *faceOff_, *dealer_, *actionBarFeature_, *countdown_});
    seating_.emplace(*context_, display_, toolbar_, *seatPanels_, *messageView_, *records_, *handReset_, *video_);
    tableEnd_.emplace(*context_, settlement_, connection_, *seatPanels_, *messageView_, *records_, *leave_, *exitDialogs_);
    tableEnd_->unload = [this] { Unload(); };
    settlementFeature_.emplace(*context_, settlement_, pumpState_, toolbar_, *records_, *stakeLabels_, *seatPanels_,
                               *messageView_, *chips_, *countdown_);
    loginReplies_.emplace(*context_, pumpState_, keepAlive_, *exitWindows_, *messageView_, *news_, seams_.desktop);
    lobbyOrders_.emplace(*context_, pumpState_, toolbar_, params_, connection_, proxy_, pump_, *leave_);
    toolbarFeature_.emplace(*context_, toolbar_, seams_.desktop, *records_, *chatPanels_, *chatBox_, *settings_,
                            *exitDialogs_, *leave_, *handReset_, *bossKey_);
    toolbar_.ToolbarUsed.fill(false);
    toolbar_.ToolbarUsed[2] = true;  // the start button stays locked until released
    WireWindows();
    video_->Attach(
        form_.get(), seams_.pictures, &seams_.desktop, [this](const QString& line) { AddMessageLine(line); },
        [this] { LaunchMusicPlayer(); });
    for (int p = 1; p <= 3; ++p)
        connect(form_->vshow[p], &VideoDisplay::mouseMoved, this, [this, p] { ShowPlayerInfo(p, true); });
    video_->StartLocalCapture();

    // 5. The command line.
    const QString line = commandLine.trimmed();
    if (line.isEmpty()) {
        seams_.desktop.ShowMessage(QStringLiteral("本游戏需从游戏大厅中启动！"),
                                   QStringLiteral("警告"), MessageButtons::Ok);
        EndProgram(1);
    }
    QString titleRead;
    const auto parsed = ParseCommandLine(line, &titleRead);
    lobby_.SetTitle(titleRead);
    if (!parsed) FailStartup();
    params_ = *parsed;
    // Field 12 names the lobby only with custom titles. The fixed title holds from here on, so
    // the first connection's waits (the proxy's time-out) look for the lobby the rest of the
    // run looks for.
    if (!params_.CustomTitles) lobby_.SetTitle(QString::fromUtf8(kDefaultLobbyTitle));
    form_->Location->SetCaption(params_.LocationText);
    QFont font = form_->Location->font();
    if (scale_.ScaleY < 1.0) font.setPointSize(10);
    if (params_.LocationText.size() > 10) font.setPointSize(font.pointSize() - 2);
    form_->Location->setFont(font);
    form_->Location->adjustSize();

    // 6. The video relay at the game server's host.
    video_->StartPeerVideo(params_.ServerHost, params_.UserName);

    // 7. The first message line; ring mode for the direct connection.
    messageView_->Clear(0);
    SystemMessage(0, QStringLiteral("正在连接服务器..."));
    pump_.StopPump();
    transport_.RingReceive = true;
    form_->img_dizhu->hide();

    // 8. The login frame; the key is not kept.
    const auto login = BuildLoginFrame(params_.UserName, params_.LoginKey);
    params_.LoginKey.fill(QChar(0));
    params_.LoginKey.clear();
    if (!login) FailStartup();
    connection_.LoginFrame = *login;

    // 9. The first connection attempt. Any other proxy type makes none.
    if (params_.ProxyType == 0) {
        ConnectDirect();
    } else if (params_.ProxyType == 5) {
        transport_.Slots.ConnectSlot.Disarm();
        ConnectViaProxy();
    }

    // 10. Show the window under its caption.
    if (params_.CustomTitles)
        form_->SetCaption(params_.TableCaption);
    else
        lobby_.SetTitle(QString::fromUtf8(kDefaultLobbyTitle));
    form_->show();

    // 11. The local seat is unknown until the first player description.
    state_.Seats[0].SeatBit = 0;

    // 12. From here on the lobby's messages reach the table.
    seams_.lobby.onMessage = [this](uint32_t m, uint32_t w, uint32_t l) {
        TableWindowProc(m, w, l);
    };
    seams_.lobby.Register(form_->windowTitle());
}

void TableClient::WireWindows() {
    MainForm* f = form_.get();
    connect(f, &MainForm::closeRequested, this, [this] { Unload(); });
    connect(f, &MainForm::restored, this, [this] { OnWindowRestored(); });
    connect(f, &MainForm::activated, this, [this] { OnWindowActivated(); });
    connect(f, &MainForm::frameMouseMoved, this, [this] {
        chrome_->PointerAway();
    });
    connect(f, &MainForm::minimized, this, [this] { OnWindowMinimized(); });
    connect(f, &MainForm::tableMouseMoved, this, [this](bool bar) { TableMouseMove(bar); });
    connect(f->imgDilan, &PictureBox::mouseMoved, this, [this] { TableMouseMove(true); });
    connect(f->imgDinglan, &PictureBox::mouseMoved, this, [this] {
        playerCard_->Hide();
    });
    connect(f, &MainForm::tablePressed, this, [this] { TablePressed(); });
    connect(f, &MainForm::tableKey, this, [this](int key) { OnTableKey(key); });
    connect(f, &MainForm::dragStarted, this, [this] { HideChatWindows(); });
    connect(f->WebBrowser1, &WebPanel::documentComplete, this, [this] { OnWebComplete(); });
    connect(f->WebBrowser1, &WebPanel::navigateError, this, [this] { OnWebError(); });
    connect(f->WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QUrl target = form_->WebBrowser1->Address().resolved(url);
        if (target.scheme() == "http" || target.scheme() == "https") seams_.desktop.OpenUrl(target.toString());
    });
    for (int k = 0; k < 9; ++k) {
        connect(f->Operation[k], &PictureBox::clicked, this, [this, k] { OnActionClick(k); });
        connect(f->AnNiu[k], &PictureBox::clicked, this, [this, k] { OnToolbarClick(k); });
        connect(f->AnNiu[k], &PictureBox::mouseMoved, this, [this, k] { OnToolbarHover(k); });
        connect(f->Operation[k], &PictureBox::mouseMoved, this, [this, k] { OnActionHover(k); });
    }
    for (int p = 0; p < 4; ++p)
        connect(f->Tou[p], &PictureBox::mouseMoved, this, [this, p] { ShowPlayerInfo(p, false); });
    for (int p = 1; p < 4; ++p)
        connect(f->Tou[p], &PictureBox::clicked, this, [this, p] { StartPrivateMessage(p); });
    connect(f->Chat, &ChatLine::keyPressed, this, [this](int key) { OnChatKey(key); });
    connect(f->Chat, &QLineEdit::textChanged, this, [this] { OnChatChanged(); });
    connect(f->Lbchat, &PictureBox::clicked, this, [this] { ToggleTalk(); });
    connect(f->Lbchat, &PictureBox::mouseMoved, this, [this] { TableMouseMove(true); });
    connect(f->imgword1, &PictureBox::clicked, this, [this] { OpenPhrasePage(1); });
    connect(f->imgword2, &PictureBox::clicked, this, [this] { OpenPhrasePage(2); });
    for (int k = 0; k < 3; ++k)
        connect(f->bipai[k], &PictureBox::clicked, this, [this, k] { OnCompareTargetClick(k); });
    connect(f->imgword1, &PictureBox::mouseMoved, this, [this] { OnPhraseHover(0); });
    connect(f->imgword2, &PictureBox::mouseMoved, this, [this] { OnPhraseHover(1); });
    connect(f->imgLocation, &PictureBox::mouseMoved, this, [this] { OnPhraseStripHover(); });
    connect(f->imgJishu, &PictureBox::mouseMoved, this, [this] { ShowSuanfen(); });
    connect(f->ImgClose, &PictureBox::clicked, this, [this] { OnChromeButton(true, 3); });
    connect(f->ImgMin, &PictureBox::clicked, this, [this] { OnChromeButton(false, 3); });
    connect(f->ImgClose, &PictureBox::mouseMoved, this, [this] { OnChromeButton(true, 1); });
    connect(f->ImgMin, &PictureBox::mouseMoved, this, [this] { OnChromeButton(false, 1); });
    connect(f->ImgClose, &PictureBox::mousePressed, this, [this] { OnChromeButton(true, 0); });
    connect(f->ImgMin, &PictureBox::mousePressed, this, [this] { OnChromeButton(false, 0); });
    connect(f->ImgClose, &PictureBox::mouseReleased, this, [this] { OnChromeButton(true, 2); });
    connect(f->ImgMin, &PictureBox::mouseReleased, this, [this] { OnChromeButton(false, 2); });
}

void TableClient::ConnectDirect() { lobbyOrders_->ConnectDirect(); }

void TableClient::Unload() {
    if (sound_.SoundOn) sound_.StopSound();
    video_->StopPeerVideo();
    seams_.lobby.onMessage = nullptr;
    seams_.lobby.Unregister();
    if (form_) {  // the windows of the table, made with it
        exitWindows_->HideExit();
        exitWindows_->HideOtherExit();
        settings_->Hide();
        playerCard_->Hide();
        records_->HideScore();
        records_->HideHero();
        records_->HideSuanfen();
        HideChatWindows();
        form_->hide();
    }
    EndProgram(0);
}

// ---- The lobby link ----

bool TableClient::LobbyFound() { return lobby_.LobbyFound(); }
void TableClient::RestoreLobby() { lobby_.RestoreLobby(); }
void TableClient::MinimizeLobby() { lobby_.MinimizeLobby(); }
void TableClient::NotifyLobby(uint32_t code) { lobby_.NotifyLobby(code); }

void TableClient::TableWindowProc(uint32_t message, uint32_t wParam, uint32_t lParam) {
    lobbyOrders_->TableWindowProc(message, wParam, lParam);
}

void TableClient::SystemMessage(int list, const QString& line) { messageView_->Add(list, line); }

void TableClient::ClearSystemMessages(int list) { messageView_->Clear(list); }

void TableClient::MinimizeTable() { form_->showMinimized(); }

// ---- The session layer, as the table and the tests reach it ----

void TableClient::PumpTick() { pump_.PumpTick(); }
bool TableClient::PumpRunning() const { return pump_.PumpRunning(); }
void TableClient::KeepAliveTick() { keepAlive_.KeepAliveTick(); }
bool TableClient::KeepAliveRunning() const { return keepAlive_.KeepAliveRunning(); }
void TableClient::OnDataArrival(const uint8_t* data, size_t size) { connection_.OnDataArrival(data, size); }
void TableClient::OnPeerClosed() { connection_.OnPeerClosed(); }
void TableClient::ConnectViaProxy() { proxy_.ConnectViaProxy(); }
void TableClient::SendHandshake(uint8_t step) { proxy_.SendHandshake(step); }
void TableClient::HandshakeReceived() { proxy_.HandshakeReceived(); }
void TableClient::StartReconnect() { reconnect_.StartReconnect(); }
void TableClient::ReconnectTick() { reconnect_.ReconnectTick(); }
void TableClient::ReconnectAttempt() { reconnect_.ReconnectAttempt(); }
bool TableClient::ReconnectRunning() const { return reconnect_.ReconnectRunning(); }

PacketFrame TableClient::GameFrame(uint8_t type) const { return sorvik::GameFrame(type, state_.Seats[0].SeatBit); }

// ---- Leaving the table and the resets ----

void TableClient::LeaveToLobby() { leave_->LeaveToLobby(); }
void TableClient::SendQuit() { leave_->SendQuit(); }
void TableClient::TeardownTable() { leave_->TeardownTable(); }
void TableClient::ReturnToLobby() { leave_->ReturnToLobby(); }
void TableClient::ResetHandState() { handReset_->ResetHandState(); }
void TableClient::ResetForNextHand() { handReset_->ResetForNextHand(); }
void TableClient::ResetTableView() { handReset_->ResetTableView(); }
ExitConfirmWindow& TableClient::frmExit() { return exitWindows_->frmExit(); }
OtherExitWindow& TableClient::frmOtherExit() { return exitWindows_->frmOtherExit(); }
void TableClient::ShowExitMessage(const QString& text) { exitDialogs_->ShowExitMessage(text); }
void TableClient::ToggleExitConfirm() { exitDialogs_->ToggleExitConfirm(); }
void TableClient::ExitConfirmed() { exitDialogs_->ExitConfirmed(); }
void TableClient::ExitCancelled() { exitDialogs_->ExitCancelled(); }
void TableClient::OtherExitOk() { exitDialogs_->OtherExitOk(); }
void TableClient::OtherExitCancel() { exitDialogs_->OtherExitCancel(); }

// ---- The hand ----

void TableClient::AddToStake(int p, int units) { round_->AddToStake(p, units); }
void TableClient::OnGameStart(const PacketFrame& f) { round_->OnGameStart(f); }
void TableClient::OpenHands(const PacketFrame& f, bool stakeCase) { round_->OpenHands(f, stakeCase); }
void TableClient::OnTurnUpdate(const PacketFrame& f) { round_->OnTurnUpdate(f); }
void TableClient::ShowCountdown(double left, double top) { countdown_->ShowCountdown(left, top); }

// ---- Players and the table's end ----

void TableClient::SetAvatar(int p, int index) { seating_->SetAvatar(p, index); }
void TableClient::ClearPosition(int p) { seatPanels_->ClearPosition(p); }
void TableClient::OnUserInfo(const PacketFrame& f) { seating_->OnUserInfo(f); }
void TableClient::OnUserQuit(const PacketFrame& f) { seating_->OnUserQuit(f); }
void TableClient::OnReadyNotice(const PacketFrame& f) { seating_->OnReadyNotice(f); }
void TableClient::OnTableEnd(const PacketFrame& f) { tableEnd_->OnTableEnd(f); }
void TableClient::OnTableNotice(const PacketFrame& f) { tableEnd_->OnTableNotice(f); }
void TableClient::CloseTable(const QString& text) { tableEnd_->CloseTable(text); }

void TableClient::OnGameResult(const PacketFrame& f) { settlementFeature_->OnGameResult(f); }
void TableClient::ShowGameResult(const PacketFrame& f) { settlementFeature_->ShowGameResult(f); }

}  // namespace sorvik
