// sorvik: the table client, started by the lobby with a 13-field command line.

#include <QApplication>
#include <QScreen>
#include <QStringList>

#include "platform/QtEventLoop.h"
#include "platform/QtStreamSocket.h"
#include "platform/TerminationSignals.h"
#include "platform/UnixLobbyLink.h"
#include "platform/widgets/QtDesktop.h"
#include "app/TableClient.h"
#include "session/core/CommandLine.h"
#include "sound/QtSoundDevice.h"
#include "table/PictureLibrary.h"
#include "table/MainForm.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The lobby passes the fields as one argument; any split is joined with single spaces.
    // Qt reads the arguments from argv whenever asked, so they are copied before the key's
    // bytes there are overwritten: from then on the process list shows no key.
    const QString commandLine = app.arguments().mid(1).join(' ');
    sorvik::HideLoginKeyArgument(argc, argv);
    app.setApplicationName(QStringLiteral("Sorvik"));
    app.setQuitOnLastWindowClosed(false);

    sorvik::QtEventLoop loop;
    sorvik::QtStreamSocket socket;
    sorvik::UnixLobbyLink lobby;
    sorvik::QtDesktop desktop;
    desktop.beforeEnd = [&lobby] { lobby.Unregister(); };

    sorvik::QtSoundDevice sound;
    // The picture set for the screen's pixels.
    sorvik::PictureLibrary pictures(app.primaryScreen() ? app.primaryScreen()->devicePixelRatio() : 1.0);
    sorvik::TableClient client({loop, socket, lobby, desktop, sound, &pictures});
    loop.beforeSleep = [&client] { client.form().repaint(); };

    // A termination request closes the table window, so the findable window goes with it.
    sorvik::OnTerminationSignals(&app, [&client] { client.Unload(); });

    client.Load(commandLine);
    return app.exec();
}
