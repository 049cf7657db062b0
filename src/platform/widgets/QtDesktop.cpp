/*
 * Implements the Desktop calls with Qt widgets and Qt's standard services: message boxes, screen
 * size, URLs, detached programs, standard folders and taskbar alerts. Each method is a thin
 * wrapper except EndProgram, which runs the beforeEnd hook and then ends the process at once.
 */
#include "platform/widgets/QtDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <unistd.h>

namespace sorvik {

MessageResult QtDesktop::ShowMessage(const QString& text, const QString& title, MessageButtons buttons) {
    QMessageBox box(QMessageBox::Warning, title, text,
                    buttons == MessageButtons::Ok ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel);
    // Plain text keeps any markup in the message from being rendered.
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Any answer but Ok, including closing the box, is reported as Cancel.
    return box.exec() == QMessageBox::Ok ? MessageResult::Ok : MessageResult::Cancel;
}

QSize QtDesktop::ScreenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, 1024 by 768 is returned.
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

bool QtDesktop::OpenUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

bool QtDesktop::StartProgram(const QString& path, const QStringList& arguments) {
    return QProcess::startDetached(path, arguments);
}

void QtDesktop::EndProgram(int code) {
    if (beforeEnd) beforeEnd();
    // _exit skips stdio flushing, atexit handlers and static destructors, so buffered output is
    // flushed by hand and beforeEnd is the only cleanup that runs.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

QString QtDesktop::ProgramFolder() const { return QCoreApplication::applicationDirPath(); }

bool QtDesktop::ProgramFolderWritable() const { return QFileInfo(ProgramFolder()).isWritable(); }

QString QtDesktop::UserDataFolder() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QString QtDesktop::PicturesFolder() const { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

void QtDesktop::RequestAttention(QWidget* window) { QApplication::alert(window); }

}  // namespace sorvik
