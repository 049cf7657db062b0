/*
 * Runs the lobby's single window: a stack of pages (start, join, host, developer) under a status
 * line, with a log below, and the paths from each page to a running table client. Each way to a
 * table builds a Visit and goes through Seat or Launch. Seat first reserves a seat through the
 * server's lobby interface when a table is named. Launch then swaps the key for a ticket when a
 * lobby port is known, and hands the fields to the ClientLauncher, whose events return through
 * OnClientEvent and AfterTable. Two LobbyApi objects keep the join page's server apart from the
 * visited one, and two LocalServer objects run the computer's table and the hosted game. Flags
 * such as reserving_, ticketing_ and quitting_ stop double starts and silence callbacks once the
 * window is closing.
 */
#include "LobbyWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "KeyStore.h"
#include "LobbyMessages.h"
#include "LocalServer.h"
#include "PortMapper.h"
#include "QrCodeView.h"

namespace sorvik::lobby {
namespace {

// This field is a checkbox rather than text, so BuildDeveloperPage gives it no QLineEdit and
// DeveloperFields reads it from customTitles_.
constexpr int kCustomTitlesField = 10;  // 0-based index of field 11
constexpr qsizetype kLongestOrder = 256;
// Only the unfinished rest of the input is measured against this limit; complete lines of any
// length are run.
constexpr qsizetype kStdinLineLimit = 4096;  // a longer line without a newline is dropped
// RefreshJoin stops the timer itself once the join page is left, hidden, or no longer signed in.
constexpr int kRefreshMs = 5000;             // the table list and the account, while shown
// This port is named in the hosting info and asked of the router beside the game and lobby ports.
constexpr int kRelayPort = 8888;

// The order must match the addWidget calls in the constructor, since setCurrentIndex relies on it.
enum PageIndex { kStartPage, kJoinPage, kHostPage, kDeveloperPage };

QString Coins(qint64 coins) { return QLocale().toString(coins); }

}  // namespace

LobbyWindow::LobbyWindow(const LobbyOptions& options)
    : options_(options), launcher_(options.clientPath, options.linkFolder) {
    setObjectName(QStringLiteral("lobby"));
    // The launcher reports through these callbacks, so they are set before anything can start a
    // client.
    launcher_.log = [this](const QString& text) { Log(text); };
    launcher_.onEvent = [this](ClientLauncher::Event e) { OnClientEvent(e); };
    // The two APIs stay apart so that a visit elsewhere does not disturb the join page. A visit to
    // the computer's or the hosted table switches visitApi_, while joinApi_ keeps the join page's
    // server, scheme and seen certificate for its refreshes.
    visitApi_ = new LobbyApi(this);
    joinApi_ = new LobbyApi(this);
    keys_ = new KeyStore(DataFolder(), this);
    computer_ = new LocalServer(this);
    hosted_ = new LocalServer(this);
    mapper_ = new PortMapper(this);
    refresh_ = new QTimer(this);
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, this, [this] { RefreshJoin(); });

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setAccessibleName(tr("What happened"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    backToTable_ = new QPushButton(tr("Back to the &table"), this);
    backToTable_->setObjectName(QStringLiteral("backToTable"));
    backToTable_->setAccessibleName(tr("Back to the table"));
    backToTable_->setVisible(false);
    connect(backToTable_, &QPushButton::clicked, this, [this] {
        // Relaunches with the last visit's fields, so the same name, key and server. With a lobby
        // port, a fresh ticket is asked first.
        if (haveVisit_) Launch(lastVisit_);
    });
    top->addWidget(status_, 1);
    top->addWidget(backToTable_);
    layout->addLayout(top);

    pages_ = new QStackedWidget(this);
    start_ = StartPage::Build(pages_);
    join_ = JoinPage::Build(pages_);
    host_ = HostPage::Build(pages_);
    pages_->addWidget(start_.page);
    pages_->addWidget(join_.page);
    pages_->addWidget(host_.page);
    BuildDeveloperPage(options.fields);
    pages_->addWidget(developer_);
    layout->addWidget(pages_, 1);

    detailsToggle_ = new QPushButton(tr("D&etails"), this);
    detailsToggle_->setObjectName(QStringLiteral("details"));
    detailsToggle_->setAccessibleName(tr("Show the lobby's log"));
    detailsToggle_->setCheckable(true);
    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("log"));
    log_->setAccessibleName(tr("The lobby's log"));
    log_->setReadOnly(true);
    log_->setMaximumBlockCount(10000);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The log shows at start only in debug mode; the Details button toggles it afterwards.
    log_->setVisible(options.debug);
    detailsToggle_->setChecked(options.debug);
    connect(detailsToggle_, &QPushButton::toggled, log_, &QWidget::setVisible);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(detailsToggle_);
    layout->addLayout(bottom);
    layout->addWidget(log_, 1);

    // The start page.
    start_.name->setText(settings_.ComputerTableName());
    connect(start_.computer, &QCommandLinkButton::clicked, this, [this] { PlayAgainstComputer(); });
    connect(start_.join, &QCommandLinkButton::clicked, this, [this] { ShowJoin(); });
    connect(start_.host, &QCommandLinkButton::clicked, this, [this] { ShowHost(); });

    // The join page.
    const ProxySettings proxy = settings_.Proxy();
    // A stored type of 5 selects the second entry, SOCKS5; any other value shows as direct.
    join_.proxyType->setCurrentIndex(proxy.type == 5 ? 1 : 0);
    join_.proxyHost->setText(proxy.host);
    join_.proxyPort->setValue(proxy.port);
    join_.proxyUser->setText(proxy.user);
    join_.location->setText(settings_.Location());
    join_.lobbyTitle->setText(DefaultLobbyTitle());
    join_.keyStore->setText(keys_->Describe());
    // The keystore description is set once now and again when the probe answers, because where
    // keys are kept is known only after the probe.
    keys_->Probe([this] {
        join_.keyStore->setText(keys_->Describe());
        Log(keys_->UsesFile() ? "keys in a file: no secret store (" + keys_->WhyFile() + ")"
                              : QStringLiteral("keys in the desktop's secret store"));
    });
    FillRemembered();
    connect(join_.remembered, &QComboBox::activated, this, [this](int i) { FillFromRemembered(i); });
    connect(join_.forget, &QPushButton::clicked, this, [this] {
        // The combo's index lines up with Servers() because FillRemembered fills the combo from
        // that same list.
        const int i = join_.remembered->currentIndex();
        const QList<RememberedServer> list = settings_.Servers();
        if (i < 0 || i >= list.size()) return;
        // The key is forgotten under the entry's account before the entry itself is removed from
        // the settings.
        keys_->Forget(list[i].KeyAccount());
        settings_.Forget(list[i]);
        FillRemembered();
    });
    connect(join_.useInvitation, &QPushButton::clicked, this, [this] {
        QString why;
        // Find returns the invitation, or leaves its reason in why and returns nothing.
        if (const auto in = Invitation::Find(join_.invitation->text(), &why))
            UseInvitation(*in);
        else
            Say(tr("That is not an invitation: %1.").arg(why));
    });
    connect(join_.invitation, &QLineEdit::returnPressed, join_.useInvitation, &QPushButton::click);
    connect(join_.signIn, &QPushButton::clicked, this, [this] { SignIn(false); });
    connect(join_.quickSeat, &QPushButton::clicked, this, [this] { SitFromJoin(false); });
    connect(join_.sitAtTable, &QPushButton::clicked, this, [this] { SitFromJoin(true); });
    connect(join_.tables, &QTreeWidget::itemActivated, this, [this] { SitFromJoin(true); });
    connect(join_.back, &QPushButton::clicked, this, [this] {
        refresh_->stop();
        pages_->setCurrentIndex(kStartPage);
    });
    // Seating needs a sign-in first; SignIn enables these two buttons when it succeeds.
    for (QPushButton* b : {join_.quickSeat, join_.sitAtTable}) b->setEnabled(false);

    // The host page.
    host_.name->setText(settings_.ComputerTableName());
    connect(host_.start, &QPushButton::clicked, this, [this] { StartHosting(); });
    connect(host_.stop, &QPushButton::clicked, this, [this] { StopHosting(); });
    connect(host_.invite, &QPushButton::clicked, this, [this] { MakeInvitation(); });
    connect(host_.friendName, &QLineEdit::returnPressed, host_.invite, &QPushButton::click);
    connect(host_.copy, &QPushButton::clicked, this, [this] {
        if (host_.link->text().isEmpty()) return;
        QApplication::clipboard()->setText(host_.link->text());
        Say(tr("The invitation is on the clipboard: send it to %1.").arg(host_.friendName->text()));
    });
    connect(host_.sitDown, &QPushButton::clicked, this, [this] { SitDownAtHostedTable(); });
    connect(host_.back, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(kStartPage); });
    // A hosted server that stops by itself also resets the host page through StopHosting.
    hosted_->onEnded = [this](const QString& lines) {
        Say(tr("The hosted game's server stopped:\n%1").arg(lines));
        StopHosting();
    };
    computer_->onEnded = [this](const QString& lines) { Log("the computer's table's server ended: " + lines); };

    // Debug mode opens straight on the developer page.
    pages_->setCurrentIndex(options.debug ? kDeveloperPage : kStartPage);
    Log("lobby link folder " + launcher_.Folder());
    if (!launcher_.LinkProblem().isEmpty()) Log("the lobby link cannot be used: " + launcher_.LinkProblem());
    launcher_.RegisterAs(LobbyWindowTitle(options.fields));
    setWindowTitle(LobbyWindowTitle(options.fields));
    setMinimumSize(560, 420);
    resize(720, 560);
    Say(tr("Welcome. Choose how to play."));
}

LobbyWindow::~LobbyWindow() {
    quitting_ = true;  // what the client's end reports is no longer said
    // The client is stopped, router mappings dropped and the link registration removed. The local
    // servers and APIs are QObject children and are deleted with the window.
    launcher_.Stop();
    mapper_->Unmap();
    launcher_.Unregister();
}

QString LobbyWindow::DataFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/sorvik");
}

// The developer page: the 13 fields as the client gets them, and the lobby's orders by code.
void LobbyWindow::BuildDeveloperPage(const ClientFields& fields) {
    developer_ = new QWidget(pages_);
    developer_->setObjectName(QStringLiteral("developerPage"));
    developer_->setAccessibleName(tr("Developer page"));
    auto* form = new QFormLayout;
    const QStringList texts = FieldTexts(fields);
    // Field i is labelled i + 1, so the numbering starts at 1 as in the developer page's heading.
    for (int i = 0; i < kFieldCount; ++i) {
        const QString label = QString::number(i + 1) + ". " + FieldNames()[i];
        if (i == kCustomTitlesField) {
            customTitles_ = new QCheckBox(developer_);
            customTitles_->setChecked(fields.customTitles);
            customTitles_->setAccessibleName(label);
            form->addRow(label, customTitles_);
            continue;
        }
        edits_[i] = new QLineEdit(texts[i], developer_);
        edits_[i]->setObjectName(QStringLiteral("field%1").arg(i + 1));
        edits_[i]->setAccessibleName(label);
        form->addRow(label, edits_[i]);
    }
    // By DeveloperFields' order, edit 1 is the login key and edit 9 the proxy password, so both
    // are masked.
    edits_[1]->setEchoMode(QLineEdit::Password);
    edits_[9]->setEchoMode(QLineEdit::Password);

    auto* buttons = new QGridLayout;
    // Each button calls its action on click. The first starts the client from these fields; the
    // rest post numbered orders to the running client or go back to the start page.
    auto addButton = [this, buttons](const QString& text, int row, int column, auto action) {
        auto* button = new QPushButton(text, developer_);
        button->setAccessibleName(text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button, row, column);
    };
    addButton(QStringLiteral("入座"), 0, 0, [this] { StartClient(); });
    addButton(QStringLiteral("22 重新连接"), 0, 1, [this] { PostOrder(22); });
    addButton(QStringLiteral("771 状态查询并退出"), 1, 0, [this] { PostOrder(771); });
    addButton(QStringLiteral("1024 退出"), 1, 1, [this] { PostOrder(1024); });
    addButton(QStringLiteral("1125 状态查询"), 2, 0, [this] { PostOrder(1125); });
    addButton(tr("Start screen"), 2, 1, [this] { pages_->setCurrentIndex(kStartPage); });

    auto* layout = new QVBoxLayout(developer_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
}

ClientFields LobbyWindow::DeveloperFields() const {
    ClientFields f;
    // The slots follow the client's field order. The null slot is the custom-titles flag, which is
    // read from the checkbox instead.
    QString* texts[kFieldCount] = {&f.userName,  &f.loginKey,   &f.serverHost,  &f.serverPort, &f.locationText,
                                   &f.proxyType, &f.proxyHost,  &f.proxyPort,   &f.proxyUser,  &f.proxyPassword,
                                   nullptr,      &f.lobbyTitle, &f.tableCaption};
    for (int i = 0; i < kFieldCount; ++i)
        if (texts[i]) *texts[i] = edits_[i]->text();
    f.customTitles = customTitles_->isChecked();
    return f;
}

// What every way in shares: the location and the titles.
void LobbyWindow::ApplyDefaults(ClientFields& f) const {
    // Sets proxy type and port to "0"; JoinFields overwrites them only for SOCKS5. With custom
    // titles off, the lobby title is the default whatever the title box holds.
    f.locationText = join_.location->text();
    f.proxyType = QStringLiteral("0");
    f.proxyPort = QStringLiteral("0");
    f.customTitles = join_.customTitles->isChecked();
    f.lobbyTitle = f.customTitles ? join_.lobbyTitle->text() : DefaultLobbyTitle();
    f.tableCaption = join_.tableCaption->text();
}

ClientFields LobbyWindow::JoinFields() const {
    ClientFields f;
    ApplyDefaults(f);
    // Name, key and host are trimmed, while proxy user and password are kept exactly as typed.
    f.userName = join_.name->text().trimmed();
    f.loginKey = join_.key->text().trimmed();
    f.serverHost = join_.host->text().trimmed();
    f.serverPort = QString::number(join_.port->value());
    // The item's data, not its index, decides SOCKS5.
    if (join_.proxyType->currentData().toInt() == 5) {
        f.proxyType = QStringLiteral("5");
        f.proxyHost = join_.proxyHost->text().trimmed();
        f.proxyPort = QString::number(join_.proxyPort->value());
        f.proxyUser = join_.proxyUser->text();
        f.proxyPassword = join_.proxyPassword->text();
    }
    return f;
}

void LobbyWindow::Log(const QString& text) {
    // Each line is timestamped, added to the log view, and written to stdout with a flush, so a
    // process reading the lobby's output sees it line by line.
    const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + text;
    log_->appendPlainText(line);
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void LobbyWindow::Say(const QString& text) {
    status_->setText(text);
    // Newlines are folded into spaces so that each said text stays one log line.
    Log("said: " + QString(text).replace(u'\n', u' '));
}

void LobbyWindow::RaiseLobby() {
    // showNormal first undoes the minimise done on ScreenTaken.
    showNormal();
    raise();
    activateWindow();
}

// ---- a visit to a table -------------------------------------------------------------------

void LobbyWindow::Seat(const Visit& visit) {
    // Only one table client runs at a time.
    if (launcher_.Running()) {
        Say(tr("A table is open already: close it before you sit down elsewhere."));
        return;
    }
    // Without a table id or name there is nothing to reserve, so the visit goes straight to
    // Launch.
    if (visit.tableId <= 0 && visit.tableName.isEmpty()) return Launch(visit);
    // While a reservation is waiting for its answer, further requests are ignored.
    if (reserving_) return;
    // The seat at the chosen table first: the server keeps it a minute for this name's login.
    reserving_ = true;
    // The table as shown to the user: its name, or e.g. "#7" for id 7 with no name.
    const QString where = visit.tableName.isEmpty() ? QStringLiteral("#%1").arg(visit.tableId) : visit.tableName;
    Log(QStringLiteral("reserving a seat at the table \"%1\" (%2:%3)").arg(where, visit.apiHost).arg(visit.apiPort));
    Say(tr("Reserving a seat at the table %1…").arg(where));
    VisitApi(visit).Seat(
        visit.fields.userName, visit.fields.loginKey, visit.tableId, visit.tableName,
        [this, visit, where](const ApiAnswer& a) {
            // Cleared before anything else, so a failed answer allows another try.
            reserving_ = false;
            if (!a.Ok()) {
                // The log keeps the server's raw error code while the status line gets the words.
                Log(QStringLiteral("no seat reserved at \"%1\": %2")
                        .arg(where, a.body.value("error").toString(a.problem)));
                Say(tr("No seat at the table %1: %2.").arg(where, a.problem));
                return;
            }
            Log(QStringLiteral("seat reserved at \"%1\" (%2 there)").arg(where).arg(a.body.value("people").toInt()));
            // The window may have started closing while the answer was on its way.
            if (!quitting_) Launch(visit);
        });
}

void LobbyWindow::Launch(const Visit& visit) {
    // The visit is kept for Back to the table, AfterTable and the developer's restart. The refusal
    // and lost-link flags are reset so they describe only this run.
    lastVisit_ = visit;
    haveVisit_ = true;
    refused_ = false;
    lostLink_ = false;
    backToTable_->setVisible(false);
    // With a lobby port known, the key is first exchanged for a ticket; otherwise the fields go to
    // the client as they are.
    if (visit.apiPort > 0) return LaunchWithTicket(visit);
    if (launcher_.Launch(visit.fields)) Say(tr("Starting the table for %1…").arg(visit.fields.userName));
}

void LobbyWindow::LaunchWithTicket(const Visit& visit) {
    // One ticket request at a time; a second launch while waiting is dropped.
    if (ticketing_) return;
    ticketing_ = true;
    VisitApi(visit).Ticket(visit.fields.userName, visit.fields.loginKey, [this, visit](const ApiAnswer& a) {
        ticketing_ = false;
        if (quitting_) return;
        ClientFields fields = visit.fields;
        if (a.Ok()) {
            // The key stays here; the table and the relay see only the ticket.
            fields.loginKey = a.body.value("ticket").toString();
            Log(QStringLiteral("ticket received for %1").arg(fields.userName));
        } else if (a.status != 404 && !(visit.keyWithoutInterface && a.status == 0 && !a.certificateMismatch)) {
            // Never the key itself to a server that may want a ticket: it would travel in clear.
            Say(tr("The table was not started: %1.").arg(a.problem));
            return;
        }
        if (launcher_.Launch(fields)) Say(tr("Starting the table for %1…").arg(fields.userName));
    });
}

void LobbyWindow::OnClientEvent(ClientLauncher::Event e) {
    using E = ClientLauncher::Event;
    switch (e) {
        case E::Started: break;
        case E::Connected: Say(tr("Connected to the server; signing in…")); break;
        case E::Seated:
            lostLink_ = false;
            Say(tr("You are at the table. The lobby waits here until you leave it."));
            break;
        case E::Refused:
            refused_ = true;
            Say(tr("The server refused the login; the table window says why."));
            SayWhyRefused();
            break;
        case E::Reconnecting:
            lostLink_ = true;
            Say(tr("The link to the server was lost; the table is trying to get back…"));
            break;
        case E::ScreenBack:
            RaiseLobby();
            // The client handed the screen back but still runs, so the words depend on whether the
            // link was lost.
            if (launcher_.Running())
                Say(lostLink_ ? tr("The link to the server is lost; the table window says more. Close it to "
                                   "come back here.")
                              : tr("The table has ended; its window shows the server's last words. Close it to "
                                   "come back here."));
            break;
        // ScreenTaken minimises the lobby while the table holds the screen.
        case E::ScreenTaken: showMinimized(); break;
        case E::FailedToStart: Say(tr("The table program could not be started (%1).").arg(options_.clientPath)); break;
        case E::Ended: AfterTable(); break;
    }
}

// The client has ended: say why, from what it reported and from the server's own account of
// the name, and offer the way back where the seat is still held.
void LobbyWindow::AfterTable() {
    // Nothing is said while quitting, when the client is being stopped on purpose.
    if (quitting_) return;
    RaiseLobby();
    // A crash is named first, then a refusal, then a lost link.
    const bool crashed = launcher_.Crashed();
    QString what = crashed     ? tr("The table closed unexpectedly.")
                   : refused_  ? tr("The server refused the login.")
                   : lostLink_ ? tr("The table lost the server.")
                               : tr("Back from the table.");
    Say(what);
    // Only a visit with a lobby port can ask the server about the name; otherwise the local words
    // stay as said.
    if (!haveVisit_ || lastVisit_.apiPort <= 0) return;
    VisitApi(lastVisit_)
        .Account(lastVisit_.fields.userName, lastVisit_.fields.loginKey, [this, what](const ApiAnswer& a) {
            // A new table may have started while the account was being fetched, so its status is
            // not overwritten.
            if (quitting_ || launcher_.Running()) return;
            if (a.status == 0) {
                Say(what + u' ' + tr("The server cannot be reached: %1.").arg(a.problem));
                return;
            }
            if (!a.Ok()) {
                Say(what + u' ' + tr("The server says: %1.").arg(a.problem));
                return;
            }
            QString text = what;
            const QJsonObject refusal = a.body.value("last_refusal").toObject();
            // The server's recorded refusal is added only when this run was refused, using
            // Explain's words for its "why" code.
            if (refused_ && !refusal.isEmpty())
                text += u' ' + tr("The reason: %1.").arg(LobbyApi::Explain(refusal.value("why").toString()));
            text += u' ' + tr("You have %1 coins.").arg(Coins(a.body.value("coins").toInteger()));
            // held decides whether Back to the table is shown. A missing seat object reads as
            // false and hides the button.
            const bool held = a.body.value("seat").toObject().value("held").toBool();
            if (held) text += u' ' + tr("Your seat is held for you: \"Back to the table\" takes you there.");
            backToTable_->setVisible(held);
            Say(text);
        });
}

// The server remembers why it refused a name's login a while: its words, while the table
// window still shows the client's own.
void LobbyWindow::SayWhyRefused() {
    if (!haveVisit_ || lastVisit_.apiPort <= 0) return;
    VisitApi(lastVisit_).Account(lastVisit_.fields.userName, lastVisit_.fields.loginKey, [this](const ApiAnswer& a) {
        // refused_ is checked again because Launch clears it if a new visit started meanwhile.
        if (quitting_ || !refused_) return;
        const QString why = a.Ok() ? a.body.value("last_refusal").toObject().value("why").toString() : QString();
        // A server error is said, but no answer at all (status 0) leaves the earlier text. So does
        // a success without a recorded refusal.
        if (!a.Ok() && a.status != 0)
            Say(tr("The server refused the login: %1.").arg(a.problem));
        else if (!why.isEmpty())
            Say(tr("The server refused the login: %1.").arg(LobbyApi::Explain(why)));
    });
}

LobbyApi& LobbyWindow::VisitApi(const Visit& visit) {
    // Points the shared visit API at this visit. SetServer and SetPin keep the found scheme and
    // seen certificate when nothing changed, so repeated calls for one visit need no new TLS
    // probe.
    visitApi_->SetServer(visit.apiHost, visit.apiPort);
    visitApi_->SetProxy(visit.proxy);
    visitApi_->SetPin(visit.pin);
    return *visitApi_;
}

QNetworkProxy LobbyWindow::JoinProxy() const {
    // The SOCKS5 proxy from the join page, password included, which is never saved; any other
    // choice means no proxy.
    if (join_.proxyType->currentData().toInt() != 5) return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(QNetworkProxy::Socks5Proxy, join_.proxyHost->text().trimmed(),
                         quint16(join_.proxyPort->value()), join_.proxyUser->text(), join_.proxyPassword->text());
}

// ---- the computer's table -------------------------------------------------------------------

void LobbyWindow::PlayAgainstComputer() {
    const QString name = start_.name->text().trimmed();
    // The name is saved for next time only once it passes IsSendableName.
    if (!IsSendableName(name)) {
        Say(tr("A name is 1 to 16 letters, digits or signs, without spaces."));
        start_.name->setFocus();
        return;
    }
    settings_.SetComputerTableName(name);
    PlayAgainstComputerAs(name);
}

void LobbyWindow::PlayAgainstComputerAs(const QString& name) {
    if (launcher_.Running()) {
        Say(tr("A table is open already."));
        return;
    }
    // Builds the visit from the running computer server. The key comes from its secret for this
    // name, the address and ports are its own, and its fingerprint pins the lobby interface.
    const auto seat = [this, name] {
        Visit v;
        ApplyDefaults(v.fields);
        v.fields.userName = name;
        v.fields.loginKey = LocalServer::IssueKey(computer_->Options().secretFile, name);
        v.fields.serverHost = computer_->Options().address.toString();
        v.fields.serverPort = QString::number(computer_->Port());
        v.apiHost = v.fields.serverHost;
        v.apiPort = computer_->LobbyPort();
        v.pin = computer_->Fingerprint();
        // An empty key means no key could be issued, so nothing is launched.
        if (v.fields.loginKey.isEmpty()) return Say(tr("The computer's table could not give you a key."));
        Launch(v);
    };
    // A computer server that already runs is reused; only a new seat is taken.
    if (computer_->Running()) return seat();

    // A fresh temporary folder holds the secret and the control file. Replacing the unique_ptr
    // destroys the previous QTemporaryDir, which removes its folder.
    computerSecret_ = std::make_unique<QTemporaryDir>();
    const QString secret = computerSecret_->filePath(QStringLiteral("secret"));
    if (!computerSecret_->isValid() || !LocalServer::WriteSecret(secret))
        return Say(tr("The computer's table could not be set up (no room for its secret)."));
    LocalServerOptions o;
    o.programDir = options_.programDir;
    o.address = LocalServer::FreeLoopbackAddress();
    // FreeLoopbackAddress gives a null address when none is free.
    if (o.address.isNull()) return Say(tr("No free address on this computer for the computer's table."));
    o.bots = 3;
    o.secretFile = secret;
    o.seed = options_.seed;
    o.control = computerSecret_->filePath(QStringLiteral("control"));
    // The player's coins are kept between games, in the user's data folder.
    QDir().mkpath(DataFolder());
    o.database = QStringLiteral("sqlite:") + QDir(DataFolder()).filePath(QStringLiteral("computer-table.sqlite"));
    Say(tr("Setting up the computer's table…"));
    // mutable so that the retry can clear o.database in its own copy.
    computer_->Start(o, [this, o, seat](bool ok, const QString& why) mutable {
        if (ok) {
            Log(QStringLiteral("demo server on %1:%2 with three bots")
                    .arg(o.address.toString())
                    .arg(computer_->Port()));
            return seat();
        }
        if (o.database.isEmpty()) return Say(tr("The computer's table did not start: %1").arg(why));
        // The ledger may be in use by another table of this user's: play without keeping coins.
        Log("the computer's table could not use its ledger: " + why);
        // Retried once without a database: the game runs, but coins are not kept.
        o.database.clear();
        computer_->Start(o, [this, o, seat](bool ok2, const QString& why2) {
            if (!ok2) return Say(tr("The computer's table did not start: %1").arg(why2));
            Log(QStringLiteral("demo server on %1:%2 with three bots (coins not kept)")
                    .arg(o.address.toString())
                    .arg(computer_->Port()));
            seat();
        });
    });
}

// ---- joining a server -------------------------------------------------------------------------

void LobbyWindow::ShowJoin() {
    pages_->setCurrentIndex(kJoinPage);
    // An empty host is filled from the most recent server. Focus then goes to the invitation box
    // if there is still no host, else to Sign in.
    if (join_.host->text().isEmpty() && join_.remembered->count() > 0) FillFromRemembered(0);
    (join_.host->text().isEmpty() ? static_cast<QWidget*>(join_.invitation) : join_.signIn)->setFocus();
}

void LobbyWindow::FillRemembered() {
    join_.remembered->clear();
    for (const RememberedServer& r : settings_.Servers()) join_.remembered->addItem(r.Label());
    join_.forget->setEnabled(join_.remembered->count() > 0);
}

void LobbyWindow::FillFromRemembered(int index) {
    const QList<RememberedServer> list = settings_.Servers();
    if (index < 0 || index >= list.size()) return;
    const RememberedServer& r = list[index];
    join_.remembered->setCurrentIndex(index);
    join_.host->setText(r.host);
    join_.port->setValue(r.port);
    // A lobby port equal to the game port + 1 is shown as 0, the default that SignIn and
    // SitFromJoin turn back into port + 1. E.g. port 7000 with lobby port 7001 shows 0.
    join_.lobbyPort->setValue(r.lobbyPort == r.port + 1 ? 0 : r.lobbyPort);
    join_.name->setText(r.name);
    // The key and any invitation table from before are cleared so they never go with another
    // server.
    join_.key->clear();
    pendingTable_.clear();
    keys_->Read(r.KeyAccount(), [this, host = r.host, name = r.name](const QString& key) {
        // Only when the fields still show that server.
        if (join_.host->text() == host && join_.name->text() == name && join_.key->text().isEmpty())
            join_.key->setText(key);
        join_.keyStore->setText(keys_->Describe());
    });
}

void LobbyWindow::UseInvitation(const Invitation& in) {
    pages_->setCurrentIndex(kJoinPage);
    join_.invitation->clear();  // the key is not left on the screen
    join_.host->setText(in.host);
    join_.port->setValue(in.port);
    // The same port + 1 rule as in FillFromRemembered.
    join_.lobbyPort->setValue(in.lobbyPort == in.port + 1 ? 0 : in.lobbyPort);
    join_.name->setText(in.name);
    join_.key->setText(in.key);
    // The table and pin wait for SignIn. SignIn uses the pin once and clears it, while the table
    // stays until another remembered server is chosen.
    pendingTable_ = in.table;
    pendingPin_ = in.fingerprint;
    Say(tr("Invitation to %1:%2 for %3.").arg(in.host).arg(in.port).arg(in.name));
    // true: after signing in, the invitation's table is taken at once.
    SignIn(true);
}

void LobbyWindow::SignIn(bool thenSeat) {
    const ClientFields f = JoinFields();
    if (f.serverHost.isEmpty()) return Say(tr("Which server? Type its address, or paste an invitation."));
    if (!IsSendableName(f.userName)) return Say(tr("A name is 1 to 16 letters, digits or signs, without spaces."));
    if (f.loginKey.isEmpty()) return Say(tr("The server needs your key (the host gave it to you)."));
    // 0 in the lobby port box means game port + 1; e.g. game port 7000 gives 7001.
    const int lobbyPort = join_.lobbyPort->value() > 0 ? join_.lobbyPort->value() : join_.port->value() + 1;
    joinApi_->SetServer(f.serverHost, lobbyPort);
    joinApi_->SetProxy(JoinProxy());
    // The certificate an invitation names, else the one this server showed before.
    const QByteArray pin = pendingPin_.isEmpty() ? settings_.Fingerprint(f.serverHost, lobbyPort) : pendingPin_;
    // The pin is cleared at once, so a later sign-in falls back to the saved fingerprint.
    pendingPin_.clear();
    joinApi_->SetPin(pin);
    // Kept false while the request runs, so RefreshJoin stops the timer instead of asking with
    // unchecked fields.
    signedIn_ = false;
    Say(tr("Signing in to %1…").arg(f.serverHost));
    joinApi_->Account(f.userName, f.loginKey, [this, f, lobbyPort, thenSeat](const ApiAnswer& a) {
        if (!a.Ok()) {
            join_.account->setText(QString());
            Say(tr("Not signed in: %1.").arg(a.problem));
            return;
        }
        signedIn_ = true;
        // The certificate seen on this sign-in is saved for this host and lobby port, so later
        // sign-ins pin it. A plain HTTP server leaves nothing to save.
        if (const QByteArray seen = joinApi_->SeenFingerprint(); !seen.isEmpty())
            settings_.SetFingerprint(f.serverHost, lobbyPort, seen);
        const RememberedServer r{f.serverHost, join_.port->value(), lobbyPort, f.userName, pendingTable_};
        settings_.Remember(r);
        // The proxy password is not handed to the settings.
        settings_.SetProxy({f.proxyType.toInt(), f.proxyHost, f.proxyPort.toInt(), f.proxyUser});
        settings_.SetLocation(f.locationText);
        // With the box unchecked, any saved key for this server and name is removed.
        if (join_.rememberKey->isChecked())
            keys_->Write(r.KeyAccount(), f.loginKey, [this] { join_.keyStore->setText(keys_->Describe()); });
        else
            keys_->Forget(r.KeyAccount());
        FillRemembered();
        for (QPushButton* b : {join_.quickSeat, join_.sitAtTable}) b->setEnabled(true);
        Say(tr("Signed in to %1 as %2.").arg(f.serverHost, f.userName));
        RefreshJoin();
        refresh_->start();
        // An invitation's table is sat at straight away through the quick-seat path, which sends
        // pendingTable_.
        if (thenSeat && !pendingTable_.isEmpty()) SitFromJoin(false);
    });
}

void LobbyWindow::RefreshJoin() {
    // The timer stops itself once the join page is left, the window is hidden or the sign-in is
    // lost; SignIn starts it again.
    if (!signedIn_ || pages_->currentIndex() != kJoinPage || !isVisible()) {
        refresh_->stop();
        return;
    }
    // The fields are read anew each time, so an edited name or key is what gets asked about.
    const ClientFields f = JoinFields();
    joinApi_->Account(f.userName, f.loginKey, [this, name = f.userName](const ApiAnswer& a) {
        if (!a.Ok()) {
            join_.account->setText(tr("Your account cannot be read: %1.").arg(a.problem));
            return;
        }
        const QJsonObject o = a.body;
        QString text = tr("%1: %2 coins, %3 wins, %4 losses, level %5.")
                           .arg(name, Coins(o.value("coins").toInteger()))
                           .arg(o.value("wins").toInteger())
                           .arg(o.value("losses").toInteger())
                           .arg(o.value("level").toInt(1));
        // A new account shows the coins its first login will bring instead of its stats.
        if (o.value("new").toBool())
            text = tr("%1: new here; your first login brings %2 coins.").arg(name, Coins(o.value("coins").toInteger()));
        join_.account->setText(text);
    });
    joinApi_->Tables([this](const ApiAnswer& a, const QList<ListedTable>& tables) {
        if (a.Ok()) ShowTables(tables);
    });
}

void LobbyWindow::ShowTables(const QList<ListedTable>& tables) {
    // The selection is kept across refreshes by table id, with 0 for none. If that table is gone,
    // the first row is selected.
    const int selected = join_.tables->currentItem() ? join_.tables->currentItem()->data(0, Qt::UserRole).toInt() : 0;
    join_.tables->clear();
    for (const ListedTable& t : tables) {
        auto* item = new QTreeWidgetItem(join_.tables);
        item->setText(0, t.name.isEmpty() ? tr("Table %1").arg(t.id) : t.name);
        item->setData(0, Qt::UserRole, t.id);
        // Only the id in Qt::UserRole is read back when sitting at a selected table.
        item->setData(0, Qt::UserRole + 1, t.name);
        item->setText(1, t.people.join(QStringLiteral(", ")));
        item->setText(2, QString::number(t.bots));
        item->setText(3, QString::number(t.hands));
        item->setText(4, QString::number(t.free));
        if (t.id == selected) join_.tables->setCurrentItem(item);
    }
    if (!join_.tables->currentItem() && join_.tables->topLevelItemCount() > 0)
        join_.tables->setCurrentItem(join_.tables->topLevelItem(0));
}

void LobbyWindow::SitFromJoin(bool selected) {
    Visit v;
    v.fields = JoinFields();
    v.apiHost = v.fields.serverHost;
    // The same lobby port rule as in SignIn.
    v.apiPort = join_.lobbyPort->value() > 0 ? join_.lobbyPort->value() : join_.port->value() + 1;
    v.proxy = JoinProxy();
    // The certificate seen at sign-in pins the seat request. It is empty after a plain HTTP
    // sign-in.
    v.pin = joinApi_->SeenFingerprint();
    if (selected) {
        QTreeWidgetItem* item = join_.tables->currentItem();
        if (!item) return Say(tr("Choose a table in the list first, or take a quick seat."));
        v.tableId = item->data(0, Qt::UserRole).toInt();
    } else {
        v.tableName = pendingTable_;  // an invitation's table; else wherever the server seats
    }
    Seat(v);
}

// ---- hosting a game ---------------------------------------------------------------------------

void LobbyWindow::ShowHost() {
    // Focus goes to the friend's name if the game already runs, else to Start.
    pages_->setCurrentIndex(kHostPage);
    (hosted_->Running() ? static_cast<QWidget*>(host_.friendName) : host_.start)->setFocus();
}

void LobbyWindow::StartHosting() {
    if (hosted_->Running()) return;
    // The listen box must hold an address literal, since no host name is resolved; an unparsable
    // text gives a null address.
    const QHostAddress address(host_.listen->currentText().trimmed());
    if (address.isNull()) return Say(tr("\"%1\" is not an address of this computer.").arg(host_.listen->currentText()));
    if (!IsTableName(host_.table->text().trimmed()))
        return Say(tr("A table name is 1 to 16 letters, digits, '-' or '_'."));
    const QString folder = QDir(DataFolder()).filePath(QStringLiteral("host"));
    QDir().mkpath(folder);
    // The folder holds the secret that keys are issued from, so only its owner may enter it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The secret is made once and kept, so that invitations stay good across games.
    const QString secret = QDir(folder).filePath(QStringLiteral("secret"));
    if (!QFile::exists(secret) && !LocalServer::WriteSecret(secret))
        return Say(tr("The secret for your game could not be written in %1.").arg(folder));
    LocalServerOptions o;
    o.programDir = options_.programDir;
    o.address = address;
    o.port = host_.port->value();
    // Either three bots or none.
    o.bots = host_.bots->isChecked() ? 3 : 0;
    o.secretFile = secret;
    o.database = QStringLiteral("sqlite:") + QDir(folder).filePath(QStringLiteral("ledger.sqlite"));
    o.control = QDir(folder).filePath(QStringLiteral("control"));
    // Start stays disabled until the server answers, so a second start cannot overlap the first.
    host_.start->setEnabled(false);
    Say(tr("Starting your game…"));
    hosted_->Start(o, [this, address](bool ok, const QString& why) {
        if (!ok) {
            host_.start->setEnabled(true);
            return Say(tr("Your game did not start: %1").arg(why));
        }
        host_.stop->setEnabled(true);
        host_.sitDown->setEnabled(true);
        // The invitation controls are enabled through their shared parent widget.
        host_.invite->parentWidget()->setEnabled(true);
        const QList<PortMapping> ports{{hosted_->Port(), QStringLiteral("game")},
                                       {hosted_->LobbyPort(), QStringLiteral("lobby")},
                                       {kRelayPort, QStringLiteral("video")}};
        // The addresses friends can use: this computer's own on every network when it listens
        // on all of them.
        QStringList addresses;
        // On every address, each non-loopback IPv4 address of this computer is offered for
        // invitations; otherwise only the chosen address is.
        if (address == QHostAddress::AnyIPv4 || address == QHostAddress::Any) {
            for (const QHostAddress& a : QNetworkInterface::allAddresses())
                if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) addresses << a.toString();
        } else {
            addresses << address.toString();
        }
        host_.inviteAddress->clear();
        host_.inviteAddress->addItems(addresses);
        QString info = tr("Your game runs: game port %1, lobby port %2, video port %3, on %4.")
                           .arg(hosted_->Port())
                           .arg(hosted_->LobbyPort())
                           .arg(kRelayPort)
                           .arg(addresses.isEmpty() ? address.toString() : addresses.join(QStringLiteral(", ")));
        // Without the relay the video port is still listed and sent to the router.
        if (!hosted_->RelayRunning()) info += u' ' + tr("(The video relay is not running: port 8888 is in use.)");
        host_.info->setText(info);
        Say(tr("Your game is running. Make an invitation for each friend."));
        host_.friendName->setFocus();
        // A game on loopback needs no router.
        if (address.isLoopback()) return;
        // Friends outside the home network need the router to forward the ports.
        host_.info->setText(info + u'\n' + tr("Asking your router to open the ports…"));
        mapper_->Map(ports, [this, info, ports, addresses](const MappingResult& r) {
            // The router may answer after the game was stopped; the text StopHosting set is then
            // left alone.
            if (!hosted_->Running()) return;
            QString text = info;
            if (!r.externalAddress.isEmpty() && r.problem.isEmpty()) {
                text += u'\n' +
                        tr("Your router forwards the ports: friends on the internet use %1.").arg(r.externalAddress);
                // The router's external address goes first in the invitation address box and is
                // selected.
                host_.inviteAddress->insertItem(0, r.externalAddress);
                host_.inviteAddress->setCurrentIndex(0);
            } else {
                // Otherwise the router's problem is said, if any, then advice for forwarding by
                // hand. The advice uses the LAN address the mapper found, or the first local
                // address.
                text += u'\n' + (r.problem.isEmpty() ? QString() : r.problem + QStringLiteral(". ")) +
                        ForwardingAdvice(ports, r.lanAddress.isEmpty() ? addresses.value(0) : r.lanAddress);
            }
            host_.info->setText(text);
        });
    });
}

void LobbyWindow::StopHosting() {
    // Unmap runs even when the server has already stopped, since onEnded comes here after the
    // server ended by itself.
    mapper_->Unmap();
    if (hosted_->Running()) {
        Say(tr("Stopping your game: the table is told the server is closing."));
        hosted_->Stop();
    }
    host_.start->setEnabled(true);
    host_.stop->setEnabled(false);
    host_.sitDown->setEnabled(false);
    host_.invite->parentWidget()->setEnabled(false);
    // The last invitation and its code are cleared so one for a stopped game cannot be copied.
    host_.link->clear();
    host_.qr->SetText({});
    host_.info->setText(tr("Your game is stopped."));
}

void LobbyWindow::MakeInvitation() {
    const QString name = host_.friendName->text().trimmed();
    // Names starting with "bot-" are refused here.
    if (!IsSendableName(name) || name.startsWith(QStringLiteral("bot-")))
        return Say(tr("A friend's name is 1 to 16 letters, digits or signs, without spaces."));
    Invitation in;
    in.host = host_.inviteAddress->currentText().trimmed();
    in.port = hosted_->Port();
    in.lobbyPort = hosted_->LobbyPort();
    in.table = host_.table->text().trimmed();
    in.name = name;
    // The key is issued from the game's secret for this name, so the invitation lets in only that
    // name.
    in.key = LocalServer::IssueKey(hosted_->Options().secretFile, name);
    // The fingerprint travels in the invitation, so the friend's lobby pins this game's
    // certificate from its first request.
    in.fingerprint = hosted_->Fingerprint();
    if (in.key.isEmpty() || in.host.isEmpty()) return Say(tr("No invitation could be made for %1.").arg(name));
    host_.link->setText(in.Link());
    host_.qr->SetText(in.Link());
    Say(tr("Invitation for %1 made: copy it, or let them scan the code. It lets %1 in as %1 only.").arg(name));
}

void LobbyWindow::SitDownAtHostedTable() {
    const QString name = host_.name->text().trimmed();
    if (!IsSendableName(name) || name.startsWith(QStringLiteral("bot-")))
        return Say(tr("A name is 1 to 16 letters, digits or signs, without spaces."));
    const QHostAddress listen = hosted_->Options().address;
    Visit v;
    ApplyDefaults(v.fields);
    v.fields.userName = name;
    v.fields.loginKey = LocalServer::IssueKey(hosted_->Options().secretFile, name);
    // The host reaches its own game on this computer.
    v.fields.serverHost = listen == QHostAddress::AnyIPv4 || listen == QHostAddress::Any ? QStringLiteral("127.0.0.1")
                                                                                         : listen.toString();
    v.fields.serverPort = QString::number(hosted_->Port());
    v.apiHost = v.fields.serverHost;
    v.apiPort = hosted_->LobbyPort();
    v.pin = hosted_->Fingerprint();
    // The host sits at the named table, reserved like any other seat.
    v.tableName = host_.table->text().trimmed();
    if (v.fields.loginKey.isEmpty()) return Say(tr("Your game could not give you a key."));
    Seat(v);
}

// ---- the developer's way and the orders --------------------------------------------------------

void LobbyWindow::StartClient() {
    if (launcher_.Running()) {
        launcher_.Launch(lastVisit_.fields);  // logs that it runs
        return;
    }
    // Again with the last seat's fields when the lobby seated the player; else the fields.
    if (haveVisit_ && pages_->currentIndex() != kDeveloperPage) return Launch(lastVisit_);
    Visit v;
    v.fields = DeveloperFields();
    // The server's lobby interface, at the game port + 1 unless told, gives the ticket.
    v.apiHost = v.fields.serverHost;
    // E.g. server port 7000 with no lobby port from SetTable gives 7001.
    v.apiPort = developerLobbyPort_ > 0 ? developerLobbyPort_ : v.fields.serverPort.toInt() + 1;
    // Lets LaunchWithTicket go on with the key itself when the interface gives no answer at all.
    v.keyWithoutInterface = true;
    if (!developerTable_.isEmpty()) v.tableName = developerTable_;
    // A non-zero result is the 1-based number of a field holding '$', and that field's name is
    // logged; nothing is started then.
    if (const int bad = FieldWithTerminator(v.fields)) {
        Log(QStringLiteral("client not started: field %1 (%2) holds a \"$\"")
                .arg(bad)
                .arg(QString::fromLatin1(FieldNames()[bad - 1])));
        return;
    }
    Seat(v);
}

void LobbyWindow::SetTable(const QString& name, int lobbyPort) {
    developerTable_ = name;
    developerLobbyPort_ = lobbyPort;
}

void LobbyWindow::PostOrder(uint32_t message, uint32_t wParam) {
    // The target window is named by the title built from the developer fields, so editing those
    // fields changes which window gets the order.
    launcher_.PostOrder(message, wParam, ClientWindowTitle(DeveloperFields()));
}

void LobbyWindow::ListenToStandardInput() {
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) return;  // no standard input at all
    // Notifies whenever fd 0 is readable; ReadStandardInput then does one read.
    stdin_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(stdin_.get(), &QSocketNotifier::activated, this, [this] { ReadStandardInput(); });
}

void LobbyWindow::ReadStandardInput() {
    char buffer[4096];
    // One read per notification; a partial line waits in stdinPending_ for the next one.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Interrupted, or nothing to read yet: wait for the next notification.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        // End of input: the window stays, and so does the lobby.
        stdin_->setEnabled(false);
        // release then deleteLater: the notifier is deleted after this handler returns, not while
        // it is emitting.
        stdin_.release()->deleteLater();
        const QByteArray last = stdinPending_;
        stdinPending_.clear();
        // A last line without a trailing newline still runs.
        if (!last.trimmed().isEmpty()) RunOrder(QString::fromUtf8(last).trimmed());
        Log(QStringLiteral("standard input closed"));
        return;
    }
    stdinPending_.append(buffer, n);
    qsizetype end;
    // Each complete line runs as an order; the loop stops once an order has quit the lobby.
    while (!quitting_ && (end = stdinPending_.indexOf('\n')) >= 0) {
        const QByteArray line = stdinPending_.left(end);
        stdinPending_.remove(0, end + 1);
        RunOrder(QString::fromUtf8(line).trimmed());
    }
    // Checked after the complete lines are taken, so only a rest with no newline that exceeds 4096
    // bytes is dropped.
    if (stdinPending_.size() > kStdinLineLimit) {
        stdinPending_.clear();
        Log(QStringLiteral("dropped an over-long line from standard input"));
    }
}

void LobbyWindow::RunOrder(const QString& order) {
    if (order.isEmpty() || quitting_) return;
    Log("order from stdin: " + order.left(kLongestOrder));
    const QString word = order.toLower();
    bool isNumber = false;
    // A number is tried first, e.g. "1125" posts message 1125. Words are then matched without
    // regard to case.
    const uint32_t code = order.toUInt(&isNumber);
    if (isNumber) {
        PostOrder(code);
    } else if (word == u"restore") {
        PostOrder(kWmSysCommand, kScRestore);
    } else if (word == u"minimise" || word == u"minimize") {
        PostOrder(kWmSysCommand, kScMinimize);
    } else if (word == u"find") {
        launcher_.FindClientWindow(ClientWindowTitle(DeveloperFields()));
    } else if (word == u"start") {
        StartClient();
    } else if (word == u"quit") {
        Quit();
    } else {
        Log(
            QStringLiteral("unknown order (use a message number such as 22, 771, 1024, 1125, "
                           "or restore, minimise, find, start, quit)"));
    }
}

void LobbyWindow::Quit() {
    // Runs once. Both closeEvent and the quit order come here, and the destructor then finds
    // quitting_ set.
    if (quitting_) return;
    quitting_ = true;
    launcher_.Stop();
    mapper_->Unmap();
    hosted_->Stop();
    computer_->Stop();
    Log(QStringLiteral("lobby closing"));
    launcher_.Unregister();
    QCoreApplication::quit();
}

void LobbyWindow::closeEvent(QCloseEvent* event) {
    // Closing the window quits the whole lobby, local servers included.
    Quit();
    event->accept();
}

}  // namespace sorvik::lobby
