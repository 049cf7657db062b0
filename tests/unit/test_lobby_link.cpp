/*
 * Exercises UnixLobbyLink, which lets processes find each other by title and post three-number
 * messages over Unix datagram sockets in a shared folder. Register binds a socket file named by
 * the SHA-1 hex of the title's UTF-8 bytes plus ".win". FindWindow and Post look that file up, and
 * datagrams reach onMessage only while the event loop runs. The tests also cover retitling and
 * unregistering, dropping datagrams of the wrong size, replacing stale files, the exclusive
 * instance lock, and refusing folders that are open to others, linked, not folders, unmakeable or
 * owned by another user.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

#include "platform/UnixLobbyLink.h"

using namespace sorvik;

namespace {

// Runs the event loop until `done`, giving up after a generous ten seconds.
bool PumpUntil(const std::function<bool()>& done) {
    // Each pass waits up to 20 ms for events. done() is checked once more after the loop, so a
    // message that lands on the last pass still counts.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

}  // namespace

TEST(LobbyLink, FindAndPostByTitle) {
    // A short /tmp template keeps socket paths short, since a Unix socket path must fit in
    // sun_path.
    QTemporaryDir dir("/tmp/svkXXXXXX");
    UnixLobbyLink lobby(dir.path()), client(dir.path());
    const QString title = QString::fromUtf8("Morvel山庄");
    // Before Register there is no file for the title, so both lookup and post fail.
    EXPECT_FALSE(client.FindWindow(title));
    EXPECT_FALSE(client.Post(title, 771, 0, 0));
    ASSERT_TRUE(lobby.Register(title));
    // The file name is the SHA-1 of the UTF-8 title.
    const QString hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex();
    EXPECT_TRUE(QFile::exists(dir.path() + "/" + hash + ".win"));
    EXPECT_TRUE(client.FindWindow(title));

    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> got;
    lobby.onMessage = [&](uint32_t m, uint32_t w, uint32_t l) { got.emplace_back(m, w, l); };
    EXPECT_TRUE(client.Post(title, 771, 0, 0));
    EXPECT_TRUE(client.Post(title, kWmSysCommand, kScRestore, 0));
    // Delivery is asynchronous, so the event loop is pumped until both messages are in; they
    // arrive in the order posted, with all three numbers intact.
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0], std::make_tuple(771u, 0u, 0u));
    EXPECT_EQ(got[1], std::make_tuple(kWmSysCommand, kScRestore, 0u));

    // A retitled window moves; a closed one is gone.
    ASSERT_TRUE(lobby.Register("Other"));
    // Registering again moves the file to the new title's name, so the old title is no longer
    // found.
    EXPECT_FALSE(client.FindWindow(title));
    EXPECT_TRUE(client.FindWindow("Other"));
    lobby.Unregister();
    EXPECT_FALSE(client.FindWindow("Other"));
}

TEST(LobbyLink, IgnoresDatagramsOfTheWrongSize) {
    QTemporaryDir dir("/tmp/svkXXXXXX");
    UnixLobbyLink window(dir.path()), other(dir.path());
    ASSERT_TRUE(window.Register("W"));
    std::vector<uint32_t> got;
    window.onMessage = [&](uint32_t m, uint32_t, uint32_t) { got.push_back(m); };
    // A 5-byte datagram is sent straight to the window's socket path, bypassing Post, so the link
    // must discard a message of the wrong size.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(window.PathOf("W"));
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const char junk[5] = {1, 2, 3, 4, 5};
    ::sendto(fd, junk, sizeof junk, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::close(fd);
    other.Post("W", 1125, 0, 0);
    // The junk came first: once the real message is in, it is the only one.
    ASSERT_TRUE(PumpUntil([&] { return !got.empty() && got.back() == 1125; }));
    EXPECT_EQ(got, std::vector<uint32_t>{1125});
}

TEST(LobbyLink, StaleFilesAreReplacedAndTheInstanceLockIsExclusive) {
    QTemporaryDir dir("/tmp/svkXXXXXX");
    {
        // A window file whose process is gone: a bound socket closed without unlinking.
        UnixLobbyLink dead(dir.path());
        // bind creates the socket file, and closing without unlink leaves a file nobody listens
        // on. FindWindow treats that as no window even though the file exists.
        const QByteArray path = QFile::encodeName(dead.PathOf("T"));
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
        EXPECT_TRUE(QFile::exists(dead.PathOf("T")));
        EXPECT_FALSE(dead.FindWindow("T"));
    }
    UnixLobbyLink a(dir.path()), b(dir.path());
    // a's Register replaces the stale file; b cannot then take "T" from a live owner, and the
    // instance lock likewise goes only to the first to ask.
    EXPECT_TRUE(a.Register("T"));
    EXPECT_FALSE(b.Register("T"));  // a live owner keeps its title
    EXPECT_TRUE(a.AcquireInstanceLock());
    EXPECT_FALSE(b.AcquireInstanceLock());
}

TEST(LobbyLink, AFolderThatIsNotSafelyOursIsNotUsed) {
    QTemporaryDir dir("/tmp/svkXXXXXX");
    const QString good = dir.filePath("good");
    ASSERT_TRUE(QDir().mkdir(good));
    ::chmod(QFile::encodeName(good).constData(), 0700);
    const QString open = dir.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    ::chmod(QFile::encodeName(open).constData(), 0777);
    const QString target = dir.filePath("target");
    ASSERT_TRUE(QDir().mkdir(target));
    ::chmod(QFile::encodeName(target).constData(), 0700);
    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(target, link));
    const QString file = dir.filePath("file");
    QFile(file).open(QIODevice::WriteOnly);
    const QString theirs = dir.filePath("theirs");
    ASSERT_TRUE(QDir().mkdir(theirs));
    // chown usually fails without superuser rights; chowned records the outcome so that case can
    // be skipped.
    const bool chowned = ::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0;
    const struct {
        QString folder;
        const char* problem;  // empty: usable
    } cases[] = {
        {good, ""},
        {dir.filePath("made"), ""},  // not there yet: made for us
        {open, "may be written by others"},
        {link, "is a symbolic link"},
        {file, "is not a folder"},
        {dir.filePath("no/such"), "cannot be made"},
        {theirs, "belongs to another user"},
    };
    for (const auto& c : cases) {
        if (c.folder == theirs && !chowned) continue;  // only the superuser can give a folder away
        UnixLobbyLink a(c.folder);
        const std::string what = c.folder.toStdString();
        // An empty problem marks a usable folder: Problem() is empty, and Register and the lock
        // both succeed. A missing folder is created.
        if (*c.problem == 0) {
            EXPECT_TRUE(a.Problem().isEmpty()) << what << ": " << a.Problem().toStdString();
            EXPECT_TRUE(a.Register("T")) << what;
            EXPECT_TRUE(a.AcquireInstanceLock()) << what;
            continue;
        }
        // For an unusable folder the problem text starts with the folder path and names the
        // reason, and Register, the lock and Post all fail.
        EXPECT_TRUE(a.Problem().startsWith(c.folder)) << what;
        EXPECT_TRUE(a.Problem().contains(QLatin1String(c.problem))) << what << ": " << a.Problem().toStdString();
        EXPECT_FALSE(a.Register("T")) << what;
        EXPECT_FALSE(a.AcquireInstanceLock()) << what;
        EXPECT_FALSE(a.Post("T", 1, 0, 0)) << what;
        // QDir::System also lists sockets, so this checks that neither a socket nor a lock file
        // was left in the folder.
        EXPECT_TRUE(QDir(c.folder).entryList(QDir::Files | QDir::System).isEmpty())
            << what << ": nothing is made there";
    }
}
