// The installed tree: this build installed with `cmake --install` under the prefix /usr into a
// temporary DESTDIR, then the installed programs run from there alone, and the desktop files
// checked with the validators Debian uses.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <unistd.h>

#include "E2eSupport.h"
#include "platform/UnixLobbyLink.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/svk-installXXXXXX"));
        if (!root_->isValid()) {
            installLog_ = "no temporary folder";
            return;
        }
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), root_->path());
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(SORVIK_CMAKE_COMMAND),
                      {"--install", QStringLiteral(SORVIK_BUILD_DIR), "--prefix", "/usr"});
        const bool finished = install.waitForFinished(120000);
        installLog_ = QString::fromUtf8(install.readAll());
        installed_ = finished && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    }
    static void TearDownTestSuite() { root_.reset(); }

    void SetUp() override { ASSERT_TRUE(installed_) << installLog_.toStdString(); }

    // A path of the installed system, e.g. "/usr/bin/sorvik", inside the DESTDIR.
    static QString Installed(const QString& path) { return root_->path() + path; }

    static std::unique_ptr<QTemporaryDir> root_;
    static bool installed_;
    static QString installLog_;
};

std::unique_ptr<QTemporaryDir> InstalledTree::root_;
bool InstalledTree::installed_ = false;
QString InstalledTree::installLog_;

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool IsElf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray(
                                                           "\x7f"
                                                           "ELF");
}

// The installed game server on a free loopback port, its log collected.
struct InstalledServer : ServerProcess {
    explicit InstalledServer(const QString& program)
        : ServerProcess(program, {"--listen", "127.0.0.1", "--bots", "3"}) {}
    bool LoggedIn(const QString& name) {
        for (const QString& line : Lines("login"))
            if (line.contains(" name=" + name + " ") && line.contains("kind=login")) return true;
        return false;
    }
};

}  // namespace

TEST_F(InstalledTree, LaysOutTheProgramFolderCommandsAndDesktopFiles) {
    // The program folder and its neighbours as the client finds them, relative to each other.
    enum Kind { Program, File, Folder };
    const struct {
        const char* path;
        Kind kind;
    } entries[] = {
        {"/usr/lib/sorvik/games/svk/sorvik", Program},
        {"/usr/lib/sorvik/games/svk/chat.ini", File},
        {"/usr/lib/sorvik/games/common/music/majiang.wav", File},
        {"/usr/lib/sorvik/games/common/music/tishi.wav", File},
        {"/usr/lib/sorvik/plugin", Folder},
        {"/usr/lib/sorvik/bin/sorvik-lobby", Program},
        {"/usr/lib/sorvik/bin/sorvik-server", Program},
        {"/usr/lib/sorvik/bin/sorvik-admin", Program},
        {"/usr/lib/sorvik/bin/sorvik-relay", Program},
        {"/usr/share/applications/io.github.sorvik.Sorvik.desktop", File},
        {"/usr/share/metainfo/io.github.sorvik.Sorvik.metainfo.xml", File},
        {"/usr/share/man/man6/sorvik.6.gz", File},
        {"/usr/share/man/man6/sorvik-lobby.6.gz", File},
        {"/usr/share/man/man6/sorvik-server.6.gz", File},
        {"/usr/share/man/man6/sorvik-admin.6.gz", File},
        {"/usr/share/man/man6/sorvik-relay.6.gz", File},
        {"/usr/share/doc/sorvik/copyright", File},
        {"/usr/share/doc/sorvik/changelog.Debian.gz", File},
        {"/usr/share/doc/sorvik-server/copyright", File},
        {"/usr/share/doc/sorvik-server/changelog.Debian.gz", File},
        {"/lib/systemd/system/sorvik-server.service", File},
        {"/lib/systemd/system/sorvik-relay.service", File},
        {"/etc/default/sorvik-server", File},
        {"/etc/default/sorvik-relay", File},
    };
    for (const auto& e : entries) {
        const QFileInfo info(Installed(e.path));
        EXPECT_TRUE(info.exists()) << e.path;
        EXPECT_FALSE(info.isSymLink()) << e.path;
        EXPECT_EQ(info.isDir(), e.kind == Folder) << e.path;
        EXPECT_EQ(info.isExecutable() && IsElf(info.filePath()), e.kind == Program) << e.path;
    }
    // Every game sound staged beside the program folder is installed there too.
    const QStringList staged =
        QDir(QStringLiteral(SORVIK_BUILD_DIR "/stage/games/common/svk")).entryList({"*.wav"}, QDir::Files);
    EXPECT_FALSE(staged.isEmpty());
    EXPECT_EQ(QDir(Installed("/usr/lib/sorvik/games/common/svk")).entryList({"*.wav"}, QDir::Files), staged);

    // The commands, in /usr/bin and in /usr/games, are relative links into the program tree.
    const struct {
        const char* command;
        const char* program;
    } links[] = {
        {"sorvik", "/usr/lib/sorvik/games/svk/sorvik"},
        {"sorvik-lobby", "/usr/lib/sorvik/bin/sorvik-lobby"},
        {"sorvik-server", "/usr/lib/sorvik/bin/sorvik-server"},
        {"sorvik-relay", "/usr/lib/sorvik/bin/sorvik-relay"},
    };
    for (const char* folder : {"/usr/bin/", "/usr/games/"})
        for (const auto& l : links) {
            const QString command = Installed(folder + QString::fromLatin1(l.command));
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(command).constData(), target, sizeof target - 1);
            ASSERT_GT(n, 0) << command.toStdString() << " is not a link";
            EXPECT_NE(target[0], '/') << command.toStdString() << " -> " << std::string(target, size_t(n));
            EXPECT_EQ(QFileInfo(command).canonicalFilePath(), QFileInfo(Installed(l.program)).canonicalFilePath())
                << command.toStdString();
        }

    // The icon at each size of the theme.
    for (const int size : {48, 128, 256}) {
        const QImage icon(
            Installed(QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/io.github.sorvik.Sorvik.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_TRUE(icon.hasAlphaChannel()) << size;
    }

    // The units start the installed commands and read their options from /etc/default, whose
    // files hold only commented defaults.
    for (const QString name : {"sorvik-server", "sorvik-relay"}) {
        const QString unit = ReadText(Installed("/lib/systemd/system/" + name + ".service"));
        // The server's ledger, TLS certificate and control socket live in the unit's state and
        // runtime directories.
        const QString fixed = name == "sorvik-server" ? " --database ${LEDGER} --control ${RUNTIME_DIRECTORY}/control"
                                                        " --tls-cert ${STATE_DIRECTORY}/tls-cert.pem"
                                                        " --tls-key ${STATE_DIRECTORY}/tls-key.pem"
                                                      : "";
        EXPECT_TRUE(unit.contains("\nExecStart=/usr/bin/" + name + fixed + " $OPTIONS\n")) << unit.toStdString();
        EXPECT_TRUE(unit.contains("\nEnvironmentFile=-/etc/default/" + name + "\n")) << unit.toStdString();
        EXPECT_TRUE(unit.contains("\nDynamicUser=yes\n")) << unit.toStdString();
        EXPECT_TRUE(QFileInfo(Installed("/usr/bin/" + name)).isExecutable()) << name.toStdString();
        const QString defaults = ReadText(Installed("/etc/default/" + name));
        EXPECT_TRUE(defaults.contains("#OPTIONS=")) << name.toStdString();
        for (const QString& line : defaults.split('\n'))
            EXPECT_TRUE(line.isEmpty() || line.startsWith('#')) << name.toStdString() << ": " << line.toStdString();
    }
}

TEST_F(InstalledTree, PointsNowhereIntoTheBuildOrSourceTree) {
    // No run-time search path in the programs: Qt comes from the system.
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    ASSERT_FALSE(readelf.isEmpty()) << "readelf (binutils) is missing";
    for (const char* program : {"/usr/lib/sorvik/games/svk/sorvik", "/usr/lib/sorvik/bin/sorvik-lobby",
                                "/usr/lib/sorvik/bin/sorvik-server", "/usr/lib/sorvik/bin/sorvik-relay"}) {
        QProcess p;
        p.start(readelf, {"-d", Installed(program)});
        ASSERT_TRUE(p.waitForFinished(10000)) << program;
        const QString dynamic = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(dynamic.contains("NEEDED")) << program;
        EXPECT_FALSE(dynamic.contains("RPATH") || dynamic.contains("RUNPATH")) << program << "\n"
                                                                               << dynamic.toStdString();
    }
    // Nor does any installed text file name the folders of this build.
    QStringList files;
    for (const QString top : {"/usr", "/etc", "/lib"}) {
        QDir dir(Installed(top));
        std::function<void(const QDir&)> walk = [&](const QDir& d) {
            for (const QFileInfo& f :
                 d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
                if (f.isDir())
                    walk(QDir(f.filePath()));
                else
                    files << f.filePath();
            }
        };
        walk(dir);
    }
    int texts = 0;
    for (const QString& file : files) {
        if (IsElf(file) || file.endsWith(".gz") || file.endsWith(".png") || file.endsWith(".wav")) continue;
        ++texts;
        const QString text = ReadText(file);
        EXPECT_FALSE(text.contains(QStringLiteral(SORVIK_BUILD_DIR))) << file.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(SORVIK_SOURCE_DIR))) << file.toStdString();
    }
    // At least chat.ini, the desktop entry, the metainfo, two units, two defaults, two copyrights.
    EXPECT_GE(texts, 9);
}

TEST_F(InstalledTree, ClientLogsInAtTheInstalledServer) {
    InstalledServer server(Installed("/usr/bin/sorvik-server"));
    ASSERT_GT(server.port, 0) << server.log.toStdString();

    // This test is the lobby, on a private lobby-link folder.
    QTemporaryDir windows(QStringLiteral("/tmp/svkXXXXXX"));
    ASSERT_TRUE(windows.isValid());
    UnixLobbyLink lobby(windows.path());
    ASSERT_TRUE(lobby.Register(QString::fromUtf8("Morvel山庄")));
    int connectedOrAccepted = 0;
    lobby.onMessage = [&](uint32_t message, uint32_t, uint32_t) { connectedOrAccepted += message == 771; };

    QProcess client;
    client.setWorkingDirectory(windows.path());
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString line = QStringLiteral("alice$key$127.0.0.1$%1$上海$0$$0$$$0$Morvel山庄$$").arg(server.port);
    StartClient(client, Installed("/usr/lib/sorvik/games/svk/sorvik"), windows.path(), line);
    ASSERT_TRUE(client.waitForStarted(10000));

    // The server seats alice; the client tells the lobby it connected and that the login was
    // accepted.
    EXPECT_TRUE(WaitFor([&] { return server.LoggedIn("alice"); }, 30)) << server.log.toStdString();
    EXPECT_TRUE(WaitFor([&] { return connectedOrAccepted >= 2; }, 10)) << connectedOrAccepted;
    EXPECT_EQ(client.state(), QProcess::Running);
    client.kill();
    client.waitForFinished(5000);
}

TEST_F(InstalledTree, LobbyDemoFromTheCommandsFolderSeatsThePlayer) {
    // The lobby started through /usr/bin finds the client and the demo's server in the
    // program tree.
    QTemporaryDir windows(QStringLiteral("/tmp/svkXXXXXX"));
    ASSERT_TRUE(windows.isValid());
    QProcess lobby;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The computer's table keeps the player's coins in the data folder: the test's own.
    env.insert(QStringLiteral("XDG_DATA_HOME"), windows.filePath("data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), windows.filePath("config"));
    lobby.setProcessEnvironment(env);
    lobby.setWorkingDirectory(windows.path());
    lobby.start(Installed("/usr/bin/sorvik-lobby"), {"--demo", "--user", "player1", "--window-dir", windows.path()});
    ASSERT_TRUE(lobby.waitForStarted(10000));
    QString out, err;
    auto read = [&] {
        out += QString::fromUtf8(lobby.readAllStandardOutput());
        err += QString::fromUtf8(lobby.readAllStandardError());
    };
    const bool seated = WaitFor(
        [&] {
            read();
            return out.count("received 771") >= 2 &&
                   err.contains(QRegularExpression("event=login .*name=player1 kind=login"));
        },
        30);
    EXPECT_TRUE(seated) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("starting " + Installed("/usr/lib/sorvik/games/svk/sorvik"))) << out.toStdString();
    EXPECT_TRUE(QFile::exists(windows.filePath("data/sorvik/computer-table.sqlite")));
    lobby.terminate();
    EXPECT_TRUE(lobby.waitForFinished(10000));
    read();
    EXPECT_TRUE(out.contains("lobby closing")) << out.toStdString();
}

TEST_F(InstalledTree, DesktopEntryAndMetainfoPassDebiansValidators) {
    // desktop-file-validate passes with warnings and hints (such as a missing main category);
    // here any remark is a fault. appstreamcli fails on warnings and errors itself.
    const struct {
        const char* tool;
        QStringList arguments;
        bool silentWhenClean;
    } checks[] = {
        {"desktop-file-validate", {Installed("/usr/share/applications/io.github.sorvik.Sorvik.desktop")}, true},
        {"appstreamcli",
         {"validate", "--no-net", Installed("/usr/share/metainfo/io.github.sorvik.Sorvik.metainfo.xml")},
         false},
    };
    QStringList missing;
    for (const auto& check : checks) {
        const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(check.tool));
        if (tool.isEmpty()) {
            missing << QString::fromLatin1(check.tool);
            continue;
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, check.arguments);
        ASSERT_TRUE(p.waitForFinished(60000)) << check.tool;
        const QString output = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << check.tool << "\n" << output.toStdString();
        if (check.silentWhenClean) {
            EXPECT_EQ(output.trimmed(), QString()) << check.tool;
        }
    }
    // tools/install-deps installs them: a missing one is a broken set-up, not a pass.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString() << " not installed";
}
