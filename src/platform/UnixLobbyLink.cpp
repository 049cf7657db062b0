/*
 * Builds a window registry from Unix datagram sockets in one private folder. Each title maps to a
 * socket file named by the SHA-1 hex of its UTF-8 text: Register binds that file, and FindWindow
 * and Post connect to it. A message is a 12-byte datagram of three little-endian 32-bit words,
 * which ReadMessages passes to onMessage. The constructor's folder checks record a problem that
 * stops every later operation, and an exclusive flock on a lock file in the same folder keeps one
 * instance.
 */
#include "platform/UnixLobbyLink.h"

#include <QCryptographicHash>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sorvik {
namespace {

bool FillAddress(const QString& path, sockaddr_un& addr) {
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // A path that does not fit in sun_path with its terminating zero is refused rather than cut
    // short.
    if (static_cast<size_t>(bytes.size()) >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

QString UnixLobbyLink::DefaultFolder() {
    // The folder is SORVIK_WINDOW_DIR, else a subfolder of XDG_RUNTIME_DIR, else a per-user name
    // under /tmp.
    const QByteArray own = qgetenv("SORVIK_WINDOW_DIR");
    if (!own.isEmpty()) return QFile::decodeName(own);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) return QFile::decodeName(runtime) + "/sorvik-windows";
    return QStringLiteral("/tmp/sorvik-windows-%1").arg(getuid());
}

// mkdir's result is ignored and the lstat checks decide: a folder that already exists passes when
// it is this user's, is not a link and cannot be written by group or others.
UnixLobbyLink::UnixLobbyLink(QString folder) : folder_(folder.isEmpty() ? DefaultFolder() : std::move(folder)) {
    const QByteArray native = QFile::encodeName(folder_);
    ::mkdir(native.constData(), 0700);
    // Not followed through a link: in a shared folder such as /tmp, another user could point
    // the name elsewhere later.
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        SetProblem(QStringLiteral("cannot be made"), errno);
    else if (S_ISLNK(st.st_mode))
        SetProblem(QStringLiteral("is a symbolic link"));
    else if (!S_ISDIR(st.st_mode))
        SetProblem(QStringLiteral("is not a folder"));
    else if (st.st_uid != ::geteuid())
        SetProblem(QStringLiteral("belongs to another user"));
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        SetProblem(QStringLiteral("may be written by others"));
}

void UnixLobbyLink::SetProblem(const QString& what, int error) {
    problem_ = folder_ + ": " + what;
    if (error != 0) problem_ += ": " + QString::fromLocal8Bit(std::strerror(error));
}

UnixLobbyLink::~UnixLobbyLink() {
    Unregister();
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString UnixLobbyLink::PathOf(const QString& title) const {
    // Hashing gives a fixed-length name, so a long title does not lengthen the socket path and
    // none of its characters reach the file system.
    const QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder_ + "/" + QString::fromLatin1(hash) + ".win";
}

// Returns a connected descriptor, -2 when the owner is alive but its queue is full, or -1 when
// there is no usable owner.
int UnixLobbyLink::ConnectTo(const QString& title) {
    if (!problem_.isEmpty()) return -1;
    const QString path = PathOf(title);
    sockaddr_un addr;
    if (!FillAddress(path, addr)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    const int err = errno;
    ::close(fd);
    if (err == EAGAIN) return -2;                                            // alive, its queue is full
    if (err == ECONNREFUSED) ::unlink(QFile::encodeName(path).constData());  // stale
    return -1;
}

bool UnixLobbyLink::FindWindow(const QString& title) {
    if (title.isEmpty()) return false;
    const int fd = ConnectTo(title);
    if (fd >= 0) ::close(fd);
    // A result of -2 also counts as found, because the owner is alive.
    return fd != -1;
}

bool UnixLobbyLink::Post(const QString& title, uint32_t message, uint32_t wParam, uint32_t lParam) {
    if (title.isEmpty()) return false;
    const int fd = ConnectTo(title);
    if (fd == -1) return false;
    if (fd == -2) return true;  // found, but the message cannot be queued
    // The datagram goes out without waiting, and the send's result is not checked.
    uint8_t datagram[12];
    PutLe32(datagram, message);
    PutLe32(datagram + 4, wParam);
    PutLe32(datagram + 8, lParam);
    ::send(fd, datagram, sizeof datagram, MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(fd);
    return true;
}

bool UnixLobbyLink::Register(const QString& title) {
    // Any earlier registration is dropped first, so this process holds at most one title.
    Unregister();
    if (!problem_.isEmpty()) return false;
    const QString path = PathOf(title);
    sockaddr_un addr;
    if (!FillAddress(path, addr)) return false;
    const QByteArray native = QFile::encodeName(path);
    // A file left behind by a process that is gone is removed; a live owner keeps its name.
    if (QFile::exists(path)) {
        const int probe = ConnectTo(title);
        if (probe >= 0) {
            ::close(probe);
            return false;
        }
        if (probe == -2) return false;
        ::unlink(native.constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    boundFd_ = fd;
    boundPath_ = path;
    // The notifier has no parent; Unregister hands it to deleteLater.
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadMessages(); });
    return true;
}

void UnixLobbyLink::Unregister() {
    // The notifier may be the one whose signal is running: let the event loop delete it.
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    // The socket file is removed only when this object bound it.
    if (boundFd_ >= 0) {
        ::close(boundFd_);
        ::unlink(QFile::encodeName(boundPath_).constData());
    }
    boundFd_ = -1;
    boundPath_.clear();
}

bool UnixLobbyLink::AcquireInstanceLock() {
    // A lock already held is kept, so repeated calls succeed.
    if (lockFd_ >= 0) return true;
    if (!problem_.isEmpty()) return false;
    const QByteArray path = QFile::encodeName(folder_ + "/sorvik.lock");
    // O_NOFOLLOW refuses a lock file that is a symbolic link.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        SetProblem(QStringLiteral("the lock file cannot be opened"), errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        // EWOULDBLOCK means another instance holds the lock: the call fails without recording a
        // problem, which is how a caller tells a second client from a broken link.
        if (err != EWOULDBLOCK) SetProblem(QStringLiteral("the lock file cannot be locked"), err);
        return false;
    }
    lockFd_ = fd;
    return true;
}

void UnixLobbyLink::ReadMessages() {
    const int fd = boundFd_;
    uint8_t datagram[64];
    // The loop stops once a callback has unregistered or registered again, because the descriptor
    // no longer matches boundFd_.
    while (fd >= 0 && fd == boundFd_) {
        // Reads until the queue is empty, since one notifier wake may cover many datagrams.
        const ssize_t n = ::recv(fd, datagram, sizeof datagram, MSG_DONTWAIT);
        if (n < 0) break;
        if (n != 12) continue;  // not one of ours
        if (onMessage) onMessage(GetLe32(datagram), GetLe32(datagram + 4), GetLe32(datagram + 8));
    }
}

}  // namespace sorvik
