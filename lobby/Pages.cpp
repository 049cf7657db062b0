/*
 * Builds the lobby's start, join and host pages as plain widget trees, returning each as a struct
 * of pointers for the caller to wire up. Every control has its page, or that page's advanced or
 * invite group, as Qt parent, so the page owns it and the pointers stay valid while the page
 * lives. Small helpers give controls their object and accessible names and make the common kinds:
 * line edits with placeholders, ranged spin boxes, selectable wrapping notes and headings. The
 * only behaviour connected here is the join page's advanced toggle. On the host page, stop,
 * sit-down and the invite group start disabled.
 */
#include "Pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QrCodeView.h"

namespace sorvik::lobby {
namespace {

// Names a control for tests and scripts and for screen readers.
template <typename W>
W* Named(W* w, const char* object, const QString& accessible) {
    // Returns the same pointer, so creating, naming and storing a control fit in one expression.
    // The object name is read as Latin-1, so keep it ASCII.
    w->setObjectName(QString::fromLatin1(object));
    w->setAccessibleName(accessible);
    return w;
}

// A named line edit with an optional placeholder; the default empty placeholder shows nothing.
QLineEdit* Edit(QWidget* parent, const char* object, const QString& accessible, const QString& placeholder = {}) {
    auto* e = Named(new QLineEdit(parent), object, accessible);
    e->setPlaceholderText(placeholder);
    return e;
}

// A named spin box limited to minimum through maximum, both inclusive. Where a caller adds special
// value text, that text appears at the minimum.
QSpinBox* Port(QWidget* parent, const char* object, const QString& accessible, int minimum, int maximum) {
    auto* s = Named(new QSpinBox(parent), object, accessible);
    s->setRange(minimum, maximum);
    return s;
}

// A wrapping label whose text the user can select and copy with mouse or keyboard.
QLabel* Note(QWidget* parent, const char* object, const QString& accessible) {
    auto* l = Named(new QLabel(parent), object, accessible);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);  // server text and addresses are never markup
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

// Scales the default font by 1.4 and makes it bold; for example, a 10 pt font becomes 14 pt.
QLabel* Heading(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// From top to bottom: a heading, the name field, then the three command-link buttons, held at the
// top by a stretch.
StartPage StartPage::Build(QWidget* parent) {
    StartPage p;
    p.page = Named(new QWidget(parent), "startPage", QObject::tr("Start"));
    auto* layout = new QVBoxLayout(p.page);
    layout->addWidget(Heading(p.page, QObject::tr("Sorvik — a four-seat card table")));
    auto* nameRow = new QFormLayout;
    p.name = Edit(p.page, "computerName", QObject::tr("Your name at the computer's table"));
    // Player names are capped at 16 characters, as on the join and host pages.
    p.name->setMaxLength(16);
    auto* nameLabel = new QLabel(QObject::tr("Your &name:"), p.page);
    // The buddy makes the label's &n mnemonic move focus to the name field.
    nameLabel->setBuddy(p.name);
    nameRow->addRow(nameLabel, p.name);
    layout->addLayout(nameRow);
    p.computer = Named(new QCommandLinkButton(QObject::tr("&Play against the computer"),
                                              QObject::tr("Sit down at once with three computer players, "
                                                          "on this computer only."),
                                              p.page),
                       "playComputer", QObject::tr("Play against the computer"));
    p.join = Named(new QCommandLinkButton(QObject::tr("&Join a server"),
                                          QObject::tr("Sign in to a server, see its tables and sit down — "
                                                      "or paste a friend's invitation."),
                                          p.page),
                   "joinServer", QObject::tr("Join a server"));
    p.host = Named(new QCommandLinkButton(QObject::tr("&Host a game"),
                                          QObject::tr("Run a table on this computer and invite friends; "
                                                      "computer players keep the seats warm."),
                                          p.page),
                   "hostGame", QObject::tr("Host a game"));
    for (auto* b : {p.computer, p.join, p.host}) layout->addWidget(b);
    // The stretch takes the extra height, so the buttons stay at the top in a tall window.
    layout->addStretch();
    return p;
}

// From top to bottom: invitation, remembered servers, the sign-in form, the advanced group, the
// sign-in button, the account note, the table list, and then back and seat buttons.
JoinPage JoinPage::Build(QWidget* parent) {
    JoinPage p;
    p.page = Named(new QWidget(parent), "joinPage", QObject::tr("Join a server"));
    auto* layout = new QVBoxLayout(p.page);
    layout->addWidget(Heading(p.page, QObject::tr("Join a server")));

    auto* invitationRow = new QHBoxLayout;
    p.invitation =
        Edit(p.page, "invitation", QObject::tr("Invitation"), QObject::tr("Paste an invitation here (sorvik://…)"));
    p.useInvitation = Named(new QPushButton(QObject::tr("&Use invitation"), p.page), "useInvitation",
                            QObject::tr("Use the pasted invitation"));
    auto* invitationLabel = new QLabel(QObject::tr("&Invitation:"), p.page);
    invitationLabel->setBuddy(p.invitation);
    invitationRow->addWidget(invitationLabel);
    // Stretch factor 1 gives the spare width to the invitation field; the remembered list below is
    // treated the same way.
    invitationRow->addWidget(p.invitation, 1);
    invitationRow->addWidget(p.useInvitation);
    layout->addLayout(invitationRow);

    auto* rememberedRow = new QHBoxLayout;
    p.remembered = Named(new QComboBox(p.page), "remembered", QObject::tr("Servers you used"));
    p.forget = Named(new QPushButton(QObject::tr("&Forget"), p.page), "forget", QObject::tr("Forget this server"));
    auto* rememberedLabel = new QLabel(QObject::tr("&Servers you used:"), p.page);
    rememberedLabel->setBuddy(p.remembered);
    rememberedRow->addWidget(rememberedLabel);
    rememberedRow->addWidget(p.remembered, 1);
    rememberedRow->addWidget(p.forget);
    layout->addLayout(rememberedRow);

    auto* form = new QFormLayout;
    p.host = Edit(p.page, "host", QObject::tr("Server address"), QObject::tr("name or address"));
    // When joining, the game port ranges from 1 to 32767, so 0 cannot be chosen, and it starts at
    // 24000.
    p.port = Port(p.page, "port", QObject::tr("Game port"), 1, 32767);
    p.port->setValue(24000);
    p.name = Edit(p.page, "name", QObject::tr("Your name on the server"));
    p.name->setMaxLength(16);
    p.key = Edit(p.page, "key", QObject::tr("Your key"));
    // The key is masked as it is typed.
    p.key->setEchoMode(QLineEdit::Password);
    p.rememberKey =
        Named(new QCheckBox(QObject::tr("&Remember the key"), p.page), "rememberKey", QObject::tr("Remember the key"));
    p.rememberKey->setChecked(true);
    // Starts empty; only its names and label settings are set here.
    p.keyStore = Note(p.page, "keyStore", QObject::tr("Where keys are kept"));
    form->addRow(QObject::tr("Server &address:"), p.host);
    form->addRow(QObject::tr("&Game port:"), p.port);
    form->addRow(QObject::tr("Your na&me:"), p.name);
    form->addRow(QObject::tr("Your &key:"), p.key);
    form->addRow(QString(), p.rememberKey);
    form->addRow(QString(), p.keyStore);
    // Links the labels of the first four rows, the ones given label text, to their fields so each
    // & mnemonic focuses its field. The two rows after them were added with empty text, so keep
    // the bound matching if rows change.
    for (int row = 0; row < 4; ++row)
        if (auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            label->setBuddy(form->itemAt(row, QFormLayout::FieldRole)->widget());
    layout->addLayout(form);

    p.advancedToggle = Named(new QToolButton(p.page), "advancedToggle", QObject::tr("Advanced settings"));
    p.advancedToggle->setText(QObject::tr("A&dvanced: proxy, titles, location"));
    p.advancedToggle->setCheckable(true);
    p.advancedToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    p.advancedToggle->setArrowType(Qt::RightArrow);
    layout->addWidget(p.advancedToggle);
    p.advanced = Named(new QGroupBox(p.page), "advanced", QObject::tr("Advanced settings"));
    auto* adv = new QFormLayout(p.advanced);
    // A value of 0 shows "game port + 1" instead of a number, and the accessible name states the
    // same rule.
    p.lobbyPort = Port(p.advanced, "lobbyPort", QObject::tr("Lobby port (0: the game port + 1)"), 0, 65535);
    p.lobbyPort->setSpecialValueText(QObject::tr("game port + 1"));
    p.proxyType = Named(new QComboBox(p.advanced), "proxyType", QObject::tr("Proxy"));
    // The item data holds 0 for a direct connection and 5 for SOCKS5, for the caller to read back.
    p.proxyType->addItem(QObject::tr("Direct connection"), 0);
    p.proxyType->addItem(QObject::tr("SOCKS5 proxy"), 5);
    p.proxyHost = Edit(p.advanced, "proxyHost", QObject::tr("Proxy address"));
    p.proxyPort = Port(p.advanced, "proxyPort", QObject::tr("Proxy port"), 0, 65535);
    p.proxyUser = Edit(p.advanced, "proxyUser", QObject::tr("Proxy user"));
    p.proxyPassword = Edit(p.advanced, "proxyPassword", QObject::tr("Proxy password"));
    p.proxyPassword->setEchoMode(QLineEdit::Password);
    p.location = Edit(p.advanced, "location", QObject::tr("Location shown to the table"));
    p.customTitles = Named(new QCheckBox(QObject::tr("Use my own window titles"), p.advanced), "customTitles",
                           QObject::tr("Use my own window titles"));
    p.lobbyTitle = Edit(p.advanced, "lobbyTitle", QObject::tr("Lobby window title"));
    p.tableCaption = Edit(p.advanced, "tableCaption", QObject::tr("Table window title"));
    adv->addRow(QObject::tr("Lobby port:"), p.lobbyPort);
    adv->addRow(QObject::tr("Proxy:"), p.proxyType);
    adv->addRow(QObject::tr("Proxy address:"), p.proxyHost);
    adv->addRow(QObject::tr("Proxy port:"), p.proxyPort);
    adv->addRow(QObject::tr("Proxy user:"), p.proxyUser);
    adv->addRow(QObject::tr("Proxy password:"), p.proxyPassword);
    adv->addRow(QObject::tr("Location:"), p.location);
    adv->addRow(QString(), p.customTitles);
    adv->addRow(QObject::tr("Lobby title:"), p.lobbyTitle);
    adv->addRow(QObject::tr("Table title:"), p.tableCaption);
    // Starts hidden. Checking the toggle shows the group and turns the arrow down; unchecking
    // hides it and turns the arrow right.
    p.advanced->setVisible(false);
    // With p.advanced as the context object, the connection ends when the group is destroyed. The
    // lambda copies both pointers because p is a local that Build returns by value.
    QObject::connect(p.advancedToggle, &QToolButton::toggled, p.advanced,
                     [a = p.advanced, t = p.advancedToggle](bool on) {
                         a->setVisible(on);
                         t->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
                     });
    layout->addWidget(p.advanced);

    p.signIn = Named(new QPushButton(QObject::tr("Sig&n in"), p.page), "signIn", QObject::tr("Sign in"));
    p.signIn->setDefault(true);
    layout->addWidget(p.signIn);
    p.account = Note(p.page, "account", QObject::tr("Your account on the server"));
    layout->addWidget(p.account);
    p.tables = Named(new QTreeWidget(p.page), "tables", QObject::tr("The server's tables"));
    p.tables->setHeaderLabels({QObject::tr("Table"), QObject::tr("People"), QObject::tr("Bots"), QObject::tr("Hands"),
                               QObject::tr("Free seats")});
    p.tables->setRootIsDecorated(false);
    p.tables->setUniformRowHeights(true);
    // Of the five columns, People (section 1) takes the spare width, and the last column keeps its
    // own size.
    p.tables->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    p.tables->header()->setStretchLastSection(false);
    // A minimum of 90 pixels keeps a few rows visible; stretch factor 1 then gives the list the
    // page's spare height.
    p.tables->setMinimumHeight(90);
    layout->addWidget(p.tables, 1);
    auto* seatRow = new QHBoxLayout;
    p.back = Named(new QPushButton(QObject::tr("&Back"), p.page), "joinBack", QObject::tr("Back to the start"));
    p.quickSeat = Named(new QPushButton(QObject::tr("&Quick seat"), p.page), "quickSeat",
                        QObject::tr("Sit at the first free seat"));
    p.sitAtTable = Named(new QPushButton(QObject::tr("Sit at the se&lected table"), p.page), "sitAtTable",
                         QObject::tr("Sit at the selected table"));
    // Back sits on the left and the two seat buttons on the right, with a stretch between them.
    seatRow->addWidget(p.back);
    seatRow->addStretch();
    seatRow->addWidget(p.quickSeat);
    seatRow->addWidget(p.sitAtTable);
    layout->addLayout(seatRow);
    return p;
}

// From top to bottom: listen address, port, names and bots, start and stop, an info note, the
// invite group with its QR view, and then back and sit-down.
HostPage HostPage::Build(QWidget* parent) {
    HostPage p;
    p.page = Named(new QWidget(parent), "hostPage", QObject::tr("Host a game"));
    auto* layout = new QVBoxLayout(p.page);
    layout->addWidget(Heading(p.page, QObject::tr("Host a game")));
    auto* form = new QFormLayout;
    p.listen = Named(new QComboBox(p.page), "listen", QObject::tr("Who can reach the game"));
    p.listen->setEditable(true);
    p.listen->addItem(QStringLiteral("0.0.0.0"));
    p.listen->addItem(QStringLiteral("127.0.0.1"));
    p.listen->setItemData(0, QObject::tr("Every network of this computer: home and internet"), Qt::ToolTipRole);
    p.listen->setItemData(1, QObject::tr("This computer only"), Qt::ToolTipRole);
    // Unlike the join page, 0 is allowed here and shows "any free port"; the default is 24000.
    p.port = Port(p.page, "hostPort", QObject::tr("Game port"), 0, 32767);
    p.port->setSpecialValueText(QObject::tr("any free port"));
    p.port->setValue(24000);
    p.name = Edit(p.page, "hostName", QObject::tr("Your name at your table"));
    p.name->setMaxLength(16);
    p.table = Edit(p.page, "hostTable", QObject::tr("The table's name"));
    // Table names share the 16-character cap and start as "friends".
    p.table->setMaxLength(16);
    p.table->setText(QStringLiteral("friends"));
    p.bots = Named(new QCheckBox(QObject::tr("Computer players fill the seats until friends arrive"), p.page),
                   "hostBots", QObject::tr("Computer players fill empty seats"));
    // Bots start on.
    p.bots->setChecked(true);
    form->addRow(QObject::tr("&Listen on:"), p.listen);
    form->addRow(QObject::tr("Game &port:"), p.port);
    form->addRow(QObject::tr("Your &name:"), p.name);
    form->addRow(QObject::tr("&Table name:"), p.table);
    form->addRow(QString(), p.bots);
    // Only the first four rows have label text; the bots row after them has none.
    for (int row = 0; row < 4; ++row)
        if (auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            label->setBuddy(form->itemAt(row, QFormLayout::FieldRole)->widget());
    layout->addLayout(form);
    auto* runRow = new QHBoxLayout;
    p.start =
        Named(new QPushButton(QObject::tr("&Start hosting"), p.page), "startHosting", QObject::tr("Start hosting"));
    p.stop = Named(new QPushButton(QObject::tr("St&op hosting"), p.page), "stopHosting", QObject::tr("Stop hosting"));
    // Stop starts disabled.
    p.stop->setEnabled(false);
    runRow->addWidget(p.start);
    runRow->addWidget(p.stop);
    runRow->addStretch();
    layout->addLayout(runRow);
    p.info = Note(p.page, "hostInfo", QObject::tr("Where the game listens"));
    layout->addWidget(p.info);

    auto* invite =
        Named(new QGroupBox(QObject::tr("Invite a friend"), p.page), "inviteBox", QObject::tr("Invite a friend"));
    auto* inviteLayout = new QHBoxLayout(invite);
    auto* inviteForm = new QFormLayout;
    // Editable, so an address that is not in the list can be typed.
    p.inviteAddress = Named(new QComboBox(invite), "inviteAddress", QObject::tr("The address friends connect to"));
    p.inviteAddress->setEditable(true);
    p.friendName = Edit(invite, "friendName", QObject::tr("Your friend's name"));
    p.friendName->setMaxLength(16);
    p.invite = Named(new QPushButton(QObject::tr("&Make invitation"), invite), "makeInvitation",
                     QObject::tr("Make an invitation"));
    p.link = Edit(invite, "invitationLink", QObject::tr("The invitation"));
    // Read-only: the invitation can be selected but not edited.
    p.link->setReadOnly(true);
    p.copy = Named(new QPushButton(QObject::tr("&Copy"), invite), "copyInvitation", QObject::tr("Copy the invitation"));
    inviteForm->addRow(QObject::tr("&Address for friends:"), p.inviteAddress);
    inviteForm->addRow(QObject::tr("&Friend's name:"), p.friendName);
    inviteForm->addRow(QString(), p.invite);
    inviteForm->addRow(QObject::tr("Invitation:"), p.link);
    inviteForm->addRow(QString(), p.copy);
    // Links only the address and friend-name rows. The button rows have no label text, and the
    // Invitation row is outside the loop.
    for (int row = 0; row < 2; ++row)
        if (auto* label = qobject_cast<QLabel*>(inviteForm->itemAt(row, QFormLayout::LabelRole)->widget()))
            label->setBuddy(inviteForm->itemAt(row, QFormLayout::FieldRole)->widget());
    // The form takes the spare width, and the QR view sits to its right.
    inviteLayout->addLayout(inviteForm, 1);
    p.qr = new QrCodeView(invite);
    // The QR view is made without Named, so it gets an object name but no accessible name here.
    p.qr->setObjectName(QStringLiteral("invitationQr"));
    inviteLayout->addWidget(p.qr);
    // The whole group starts disabled, so none of its controls, the QR view included, respond
    // until it is enabled.
    invite->setEnabled(false);
    layout->addWidget(invite, 1);

    auto* bottom = new QHBoxLayout;
    p.back = Named(new QPushButton(QObject::tr("&Back"), p.page), "hostBack", QObject::tr("Back to the start"));
    p.sitDown = Named(new QPushButton(QObject::tr("Sit &down at my table"), p.page), "sitDown",
                      QObject::tr("Sit down at my table"));
    // Sit-down starts disabled, like stop and the invite group.
    p.sitDown->setEnabled(false);
    bottom->addWidget(p.back);
    bottom->addStretch();
    bottom->addWidget(p.sitDown);
    layout->addLayout(bottom);
    return p;
}

}  // namespace sorvik::lobby
