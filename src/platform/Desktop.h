#pragma once
// Message boxes, the screen, the shell and the end of the process, behind one seam so the
// tests can answer for the user and watch the program end.

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace sorvik {

enum class MessageButtons { Ok, OkCancel };
enum class MessageResult { Ok, Cancel };

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual MessageResult ShowMessage(const QString& text, const QString& title, MessageButtons buttons) = 0;
    // The screen in pixels.
    virtual QSize ScreenSize() const = 0;
    virtual bool OpenUrl(const QString& url) = 0;
    virtual bool StartProgram(const QString& path, const QStringList& arguments) = 0;
    // Ends the process at once. Never returns.
    [[noreturn]] virtual void EndProgram(int code) = 0;
    // The program folder (the executable's folder).
    virtual QString ProgramFolder() const = 0;
    // Whether this user may write in the program folder (a build tree or a private copy: yes;
    // an installed tree shared by every user: no).
    virtual bool ProgramFolderWritable() const = 0;
    // This user's own data folder; it may not exist yet.
    virtual QString UserDataFolder() const = 0;
    // This user's pictures folder (where photos go); it may not exist yet.
    virtual QString PicturesFolder() const = 0;
    // Where the files this user's play writes live (the statistics): the program
    // folder when it can be written, else the user's own data folder.
    QString UserFilesFolder() const { return ProgramFolderWritable() ? ProgramFolder() : UserDataFolder(); }
    // Asks the desktop to draw the user's eye to the window (the taskbar entry flashes).
    virtual void RequestAttention(QWidget* window) = 0;
};

}  // namespace sorvik
