#pragma once
// The lobby window's pages, as widgets only: the start screen with its three ways in, joining
// a server, hosting a game, and the developer's page of protocol fields and orders. The
// LobbyWindow gives them their behaviour. Every control has an object name (for tests and
// scripts) and an accessible name (for screen readers).

#include <QWidget>

class QCheckBox;
class QComboBox;
class QCommandLinkButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;

namespace sorvik::lobby {

class QrCodeView;

struct StartPage {
    QWidget* page = nullptr;
    QLineEdit* name = nullptr;  // the player's name at the computer's table
    QCommandLinkButton* computer = nullptr;
    QCommandLinkButton* join = nullptr;
    QCommandLinkButton* host = nullptr;
    static StartPage Build(QWidget* parent);
};

struct JoinPage {
    QWidget* page = nullptr;
    QComboBox* remembered = nullptr;
    QPushButton* forget = nullptr;
    QLineEdit* invitation = nullptr;
    QPushButton* useInvitation = nullptr;
    QLineEdit* host = nullptr;
    QSpinBox* port = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* key = nullptr;
    QCheckBox* rememberKey = nullptr;
    QLabel* keyStore = nullptr;
    QToolButton* advancedToggle = nullptr;
    QWidget* advanced = nullptr;
    QSpinBox* lobbyPort = nullptr;
    QComboBox* proxyType = nullptr;
    QLineEdit* proxyHost = nullptr;
    QSpinBox* proxyPort = nullptr;
    QLineEdit* proxyUser = nullptr;
    QLineEdit* proxyPassword = nullptr;
    QLineEdit* location = nullptr;
    QCheckBox* customTitles = nullptr;
    QLineEdit* lobbyTitle = nullptr;
    QLineEdit* tableCaption = nullptr;
    QPushButton* signIn = nullptr;
    QLabel* account = nullptr;
    QTreeWidget* tables = nullptr;
    QPushButton* quickSeat = nullptr;
    QPushButton* sitAtTable = nullptr;
    QPushButton* back = nullptr;
    static JoinPage Build(QWidget* parent);
};

struct HostPage {
    QWidget* page = nullptr;
    QComboBox* listen = nullptr;  // editable: an address of this computer
    QSpinBox* port = nullptr;     // 0: any free port
    QLineEdit* name = nullptr;    // the host's own name at the table
    QLineEdit* table = nullptr;
    QCheckBox* bots = nullptr;
    QPushButton* start = nullptr;
    QPushButton* stop = nullptr;
    QLabel* info = nullptr;
    QComboBox* inviteAddress = nullptr;
    QLineEdit* friendName = nullptr;
    QPushButton* invite = nullptr;
    QLineEdit* link = nullptr;
    QPushButton* copy = nullptr;
    QrCodeView* qr = nullptr;
    QPushButton* sitDown = nullptr;
    QPushButton* back = nullptr;
    static HostPage Build(QWidget* parent);
};

}  // namespace sorvik::lobby
