/*
 * Brings up the music player. If its window exists, it is posted message 1135 and nothing else
 * happens. Otherwise the current sound stops and music.exe is started from the plug-in folder two
 * levels above the program folder. If that file is missing, the player is offered a download page,
 * which opens only on Ok.
 */
#include "sound/MusicPlayer.h"

#include <QFileInfo>

namespace sorvik {
namespace {

constexpr const char* kSiteHost = "www.morvel.com";

}  // namespace

void MusicPlayer::LaunchMusicPlayer() {
    const QString musicBox = QStringLiteral("musicbox");
    if (link_.FindWindow(musicBox)) {
        link_.Post(musicBox, 1135, 0, 0);
        return;
    }
    // The sound stops only when a new player is started, not when an existing window is just
    // messaged.
    sound_.StopSound();
    const QString program = desktop_.ProgramFolder() + QStringLiteral("/../../plugin/music.exe");
    const QFileInfo info(program);
    // isFile is false for a missing path or a directory, so either case leads to the message box.
    if (info.isFile() && info.fileName() == QStringLiteral("music.exe")) {
        // One argument: the account, an empty field and the site, each ended by "$".
        desktop_.StartProgram(program, {state_.Profiles[0].Account + QStringLiteral("$$") +
                                        QString::fromUtf8(kSiteHost) + QStringLiteral("$")});
        return;
    }
    const MessageResult answer =
        desktop_.ShowMessage(QStringLiteral("您的大厅安装不完整，请重新安装或到网站上下载独立的安装程序！"),
                             QStringLiteral("Morvel山庄提示"), MessageButtons::OkCancel);
    if (answer == MessageResult::Ok)
        desktop_.OpenUrl(QStringLiteral("http://") + QString::fromUtf8(kSiteHost) + QStringLiteral("/magic.php"));
}

}  // namespace sorvik
