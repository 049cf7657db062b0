// The systemd units of the server and the relay, as the package installs them (pointing at the
// programs of this build), pass systemd-analyze verify.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Support.h"

namespace sorvik::server {
namespace {

TEST(Units, TheServiceUnitsVerify) {
    test::EnsureApp();
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    ASSERT_FALSE(analyze.isEmpty()) << "systemd-analyze (systemd) is missing";
    QTemporaryDir dir;
    QStringList units;
    for (const QString name : {"sorvik-server", "sorvik-relay"}) {
        QFile in(QStringLiteral(SORVIK_SOURCE_DIR "/packaging/systemd/") + name + ".service.in");
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << name.toStdString();
        QString text = QString::fromUtf8(in.readAll());
        text.replace("@SORVIK_BINDIR@", QStringLiteral(SORVIK_STAGE_BIN));
        QFile out(dir.path() + "/" + name + ".service");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        units << out.fileName();
    }
    QProcess p;
    p.start(analyze, QStringList{"verify", "--man=no"} + units);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace
}  // namespace sorvik::server
