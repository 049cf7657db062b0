#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <set>

#include "ClientHarness.h"
#include "E2eSupport.h"
#include "Relay.h"
#include "platform/QtEventLoop.h"
#include "table/MainForm.h"
#include "VirtualEventLoop.h"
#include "video/JpegFrameCodec.h"
#include "video/QtCameraCapture.h"
#include "video/TestCamera.h"
#include "video/VideoDisplay.h"
#include "video/VideoWindow.h"
#include "platform/RelayPeerTransport.h"
#include "protocol/RelayProtocol.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

QByteArray Frame(QRgb colour, int w = 16, int h = 12) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return BitmapFrame(image);
}

// A bitmap whose header claims another width and height than its pixels have.
QByteArray ClaimingSize(QByteArray bitmap, quint32 width, quint32 height) {
    constexpr int kWidthAt = 18, kHeightAt = 22;  // in the bitmap information header
    qToLittleEndian(width, bitmap.data() + kWidthAt);
    qToLittleEndian(height, bitmap.data() + kHeightAt);
    return bitmap;
}

// Logged in as alice at seat 1; players join at seats 2, 4, 8 (positions 1, 2, 3).
struct VideoTable : ClientHarness {
    VideoTable() {
        EXPECT_TRUE(Start());
        LogIn();
        Join(1, "alice");
    }
    void Join(uint8_t seat, const char* account) {
        EXPECT_TRUE(Call([&] { client->DispatchFrame(UserInfoFrame(1, {seat, account, account, "m1"})); }));
    }
    PeerVideo& v() { return client->video(); }
    MainForm& f() { return client->form(); }
    std::vector<int> SlotsSentTo() {
        std::vector<int> targets;
        for (const auto& [slot, data] : peers.sent) targets.push_back(slot);
        return targets;
    }
};

}  // namespace

TEST(RelayProtocol, MessagesSurviveAnyChunking) {
    using relay::Message;
    const Message sent[] = {{relay::kLogin, 0, 0, 0, QString::fromUtf8("玩家"), {}},
                            {relay::kRequest, 3, 0, 0, "ben", {}},
                            {relay::kSend, 2, relay::kFrame, 0, {}, QByteArray(5000, '\x7f')},
                            {relay::kSlotState, 1, 0, 15, {}, {}},
                            {relay::kRelayState, 0, 0, 2, {}, {}}};
    QByteArray stream;
    for (const Message& m : sent) stream += Encode(m);
    relay::Reader r;
    std::vector<Message> got;
    for (char c : stream) {  // one byte at a time
        r.Append(QByteArray(1, c));
        while (auto m = r.Next()) got.push_back(*m);
    }
    ASSERT_EQ(got.size(), std::size(sent));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, sent[i].type);
        EXPECT_EQ(got[i].slot, sent[i].slot);
        EXPECT_EQ(got[i].account, sent[i].account);
        EXPECT_EQ(got[i].bytes, sent[i].bytes);
        EXPECT_EQ(got[i].state, sent[i].state);
    }
    EXPECT_FALSE(r.Bad());
}

TEST(RelayProtocol, ABrokenStreamStaysBroken) {
    const QByteArray bad[] = {
        QByteArray("\0\0\0\0", 4),                                      // empty message
        QByteArray("\x7f\xff\xff\xff", 4),                              // far too long
        QByteArray("\0\0\0\2\x04\x09", 6),                              // close of slot 9
        QByteArray("\0\0\0\1\x63", 5),                                  // unknown type
        QByteArray("\0\0\0\1\x01", 5),                                  // login without a name
        QByteArray("\0\0\0\2\x03\x01", 6),                              // request without a name
        QByteArray("\0\0\0\4\x05\x01\x07x", 8),                         // unknown kind
        QByteArray("\0\0\0\x14\x05\x01\x00", 7) + QByteArray(17, '9'),  // a format of 17 bytes
        QByteArray("\0\0\0\4\x01"
                   "a\nb",
                   8),  // a name with a line break
    };
    for (const QByteArray& b : bad) {
        relay::Reader r;
        r.Append(b + relay::Encode({relay::kLogout, 0, 0, 0, {}, {}}));
        EXPECT_FALSE(r.Next().has_value()) << b.toHex().toStdString();
        EXPECT_TRUE(r.Bad()) << b.toHex().toStdString();
        EXPECT_FALSE(r.Next().has_value());
    }
}

TEST(PeerVideo, LogsInAtStartAndAsksForEveryoneAtTheFirstRelayLogin) {
    VideoTable h;
    EXPECT_EQ(h.peers.logins, std::vector<QString>{"alice"});
    EXPECT_EQ(h.peers.RelayHost, "127.0.0.7");
    EXPECT_EQ(h.peers.RelayPort, 8888);
    EXPECT_EQ(h.peers.slotCount, 3);
    h.Join(2, "ann");
    h.Join(4, "ben");
    h.Join(8, "cat");
    EXPECT_TRUE(h.peers.requests.empty());
    h.peers.onRelayStateChanged(2);
    // With every slot free the first player found gets the highest one.
    const std::vector<std::pair<int, QString>> expected = {{3, "ann"}, {2, "ben"}, {1, "cat"}};
    EXPECT_EQ(h.peers.requests, expected);
    // After a relay drop and a new login nothing is asked again.
    h.peers.onRelayStateChanged(0);
    EXPECT_FALSE(h.v().RelayLoggedIn);
    h.peers.onRelayStateChanged(2);
    EXPECT_EQ(h.peers.requests.size(), 3u);
}

TEST(PeerVideo, SlotChoiceForLaterArrivals) {
    VideoTable h;
    h.peers.onRelayStateChanged(2);
    // An account already on slot 2 keeps it; streaming, it is not asked for again.
    h.peers.users[2] = "ben";
    h.peers.states[2] = 15;
    EXPECT_EQ(h.v().ChooseSlot("ben", 1, 3, 1, true), 2);
    h.Join(4, "ben");
    EXPECT_TRUE(h.peers.requests.empty());
    // No free slot and no match: the position's own slot.
    h.peers.users[1] = "x";
    h.peers.states[1] = 3;
    h.peers.users[3] = "y";
    h.peers.states[3] = 3;
    h.peers.states[2] = 3;
    h.Join(2, "ann");  // position 1
    ASSERT_EQ(h.peers.requests.size(), 1u);
    EXPECT_EQ(h.peers.requests[0], std::make_pair(1, QString("ann")));
    // A quit with an empty name closes nothing; a named one closes its slot.
    h.v().DropPlayer("");
    EXPECT_TRUE(h.peers.closes.empty());
    h.v().DropPlayer("ann");
    EXPECT_EQ(h.peers.closes, std::vector<int>{1});
}

TEST(PeerVideo, AReadySlotGetsTheFormatTheModeAndTheNewestFrame) {
    VideoTable h;
    h.capture.onFrameCaptured(Frame(0xff0000));
    h.peers.onSlotStateChanged(2, 9);
    EXPECT_TRUE(h.peers.sent.empty());
    h.peers.onSlotStateChanged(2, 14);
    ASSERT_EQ(h.peers.sent.size(), 3u);
    EXPECT_EQ(h.peers.sent[0], std::make_pair(2, QByteArray("format")));
    EXPECT_EQ(h.peers.sent[1], std::make_pair(2, QByteArray("mode")));
    EXPECT_EQ(h.peers.sent[2], std::make_pair(2, Frame(0xff0000)));
    EXPECT_EQ(h.capture.CaptureMode, 2);
    EXPECT_TRUE(h.capture.OptionA && h.capture.OptionB && !h.capture.OptionC);
}

TEST(PeerVideo, ALimitedConnectionGetsThreeFramesThenOneInTwentyOne) {
    VideoTable h;
    h.peers.states[1] = 12;
    h.peers.states[2] = 15;
    h.peers.states[3] = 9;
    std::vector<int> toSlot1;
    for (int n = 1; n <= 30; ++n) {
        h.peers.sent.clear();
        h.capture.onFrameCaptured(Frame(qRgb(n, 0, 0)));
        const auto targets = h.SlotsSentTo();
        if (std::count(targets.begin(), targets.end(), 1)) toSlot1.push_back(n);
        EXPECT_EQ(std::count(targets.begin(), targets.end(), 2), 1) << n;  // full rate: every frame
        EXPECT_EQ(std::count(targets.begin(), targets.end(), 3), 0) << n;  // not streaming
    }
    EXPECT_EQ(toSlot1, (std::vector<int>{1, 2, 3, 24}));
    // Moving to full rate sends every frame; the counter stays where it was.
    const uint16_t counter = h.v().SendCount[0];
    h.peers.states[1] = 15;
    h.capture.onFrameCaptured(Frame(0));
    EXPECT_EQ(h.v().SendCount[0], counter);
    EXPECT_EQ(h.SlotsSentTo().back(), 2);
}

TEST(PeerVideo, ReceivedFramesOpenTheSendersPanelAndAreDrawnAgainAfter30Ms) {
    VideoTable h;
    h.Join(4, "ben");  // position 2
    h.peers.users[1] = "ben";
    h.peers.states[1] = 15;
    h.peers.users[2] = "stranger";
    h.peers.states[2] = 15;
    VideoDisplay* show = h.controls().vshow[2];
    h.peers.onDataReceived(2, Frame(0xff));  // not seated: nothing
    EXPECT_TRUE(h.v().FrameBuffer[2].isEmpty());
    h.peers.onDataReceived(1, Frame(0x00ff00));
    EXPECT_TRUE(show->isVisibleTo(h.controls().Pic1));
    EXPECT_TRUE(h.controls().PicLocal[2]->isVisibleTo(h.controls().Pic1));
    EXPECT_EQ(show->FramesShown(), 1);
    EXPECT_EQ(show->Picture().pixelColor(0, 0), QColor(0x00ff00));
    h.Run(0.05);
    EXPECT_EQ(show->FramesShown(), 4);  // three more draws 30 ms later
    // Frames faster than 25 a second are kept but not all drawn.
    h.peers.onDataReceived(1, Frame(0x00fe00));
    h.peers.onDataReceived(1, Frame(0x00fd00));
    EXPECT_EQ(show->Picture().pixelColor(0, 0), QColor(0x00fe00));
    EXPECT_EQ(h.v().FrameBuffer[2], Frame(0x00fd00));
    h.Run(0.05);
    // Something that is not a bitmap leaves the last picture.
    h.peers.onDataReceived(1, QByteArray("BM not really a bitmap at all......"));
    EXPECT_EQ(show->Picture().pixelColor(0, 0), QColor(0x00fe00));
    // A closed video keeps receiving into its buffer but draws nothing.
    h.v().VideoClosed[2] = true;
    h.peers.onDataReceived(1, Frame(0x0000ff));
    EXPECT_EQ(h.v().FrameBuffer[2], Frame(0x0000ff));
    EXPECT_EQ(show->Picture().pixelColor(0, 0), QColor(0x00fe00));
    // The player leaves: the panel's video goes.
    h.v().ClearPositionVideo(2);
    EXPECT_FALSE(show->isVisibleTo(h.controls().Pic1));
    EXPECT_TRUE(h.v().FrameBuffer[2].isEmpty());
    EXPECT_FALSE(h.v().FirstFrameShown[2]);
}

TEST(PeerVideo, WithoutACameraTheTableSaysSoAndTriesAgainAtTheNextSeating) {
    ClientHarness h;
    h.capture.present = false;
    ASSERT_TRUE(h.Start());
    h.LogIn();
    EXPECT_FALSE(h.client->video().CaptureOn);
    const int starts = h.capture.starts;
    h.client->DispatchFrame(UserInfoFrame(1, {1, "alice", "alice", "m1"}));
    EXPECT_EQ(h.capture.starts, starts + 1);
    EXPECT_EQ(h.controls().Sysmsg[1]->Items().value(0), QString::fromUtf8("您没有视频设备或您的视频源正在使用。"));
    EXPECT_FALSE(h.controls().vcap1->isVisibleTo(h.controls().Pic1));
    // With a camera the local picture shows over the portrait, and each frame is drawn there.
    VideoTable v;
    EXPECT_TRUE(v.v().CaptureOn);
    EXPECT_TRUE(v.controls().vcap1->isVisibleTo(v.controls().Pic1));
    EXPECT_EQ(v.controls().vcap1->x(), v.controls().Tou[0]->x());
    v.capture.onFrameCaptured(Frame(0x123456));
    EXPECT_EQ(v.controls().vcap1->FramesShown(), 1);
}

TEST(PeerVideo, ASlowCameraDoesNotHoldTheTable) {
    ClientHarness h;
    h.capture.slow = true;  // answers "starting"; the result comes later as an event
    ASSERT_TRUE(h.Start());
    h.LogIn();
    PeerVideo& v = h.client->video();
    const TableControls& f = h.controls();
    EXPECT_TRUE(v.CaptureStarting);
    EXPECT_FALSE(v.CaptureOn);
    // The local seating comes while the camera is still starting: it is not started twice, and
    // the frame's handling goes on (the name is shown).
    h.client->DispatchFrame(UserInfoFrame(1, {1, "alice", "Alice", "m1"}));
    EXPECT_EQ(h.capture.starts, 1);
    EXPECT_TRUE(f.Nid[0]->Caption().endsWith("Alice"));
    const QString noCamera = QString::fromUtf8("您没有视频设备或您的视频源正在使用。");
    auto lines = [&] { return f.Sysmsg[0]->Items() + f.Sysmsg[1]->Items(); };
    EXPECT_FALSE(lines().contains(noCamera));
    // The start fails: the table says so when it is known; a later try can succeed.
    h.capture.Finish(false);
    EXPECT_FALSE(v.CaptureStarting);
    EXPECT_EQ(f.Sysmsg[1]->Items().value(0), noCamera);
    EXPECT_FALSE(f.vcap1->isVisibleTo(f.Pic1));
    v.StartLocalCapture();
    EXPECT_EQ(h.capture.starts, 2);
    h.capture.Finish(true);
    EXPECT_TRUE(v.CaptureOn);
    EXPECT_TRUE(f.vcap1->isVisibleTo(f.Pic1));
    EXPECT_TRUE(f.PicLocal[0]->isVisibleTo(f.Pic1));
    h.capture.Finish(false);  // a stray later report changes nothing
    EXPECT_TRUE(v.CaptureOn);
    EXPECT_EQ(lines().count(noCamera), 1);
}

TEST(PeerVideo, LeavingTheTableDropsEveryPeerAndTheEndLogsOut) {
    VideoTable h;
    h.Join(2, "ann");
    h.peers.onRelayStateChanged(2);
    h.peers.states[3] = 15;
    h.peers.onDataReceived(3, Frame(0xff));
    ASSERT_TRUE(h.controls().vshow[1]->isVisibleTo(h.controls().Pic1));
    h.client->exitDialogs().ExitConfirmed();
    EXPECT_EQ(std::set<int>(h.peers.closes.begin(), h.peers.closes.end()), (std::set<int>{1, 2, 3}));
    EXPECT_FALSE(h.controls().vshow[1]->isVisibleTo(h.controls().Pic1));
    EXPECT_TRUE(h.v().FrameBuffer[1].isEmpty());
    // A lost link between hands takes the video off the table as well.
    VideoTable lost;
    lost.Join(2, "ann");
    lost.peers.users[3] = "ann";
    lost.peers.states[3] = 15;
    lost.peers.onDataReceived(3, Frame(0xff));
    ASSERT_TRUE(lost.controls().vshow[1]->isVisibleTo(lost.controls().Pic1));
    lost.client->leave().LeaveToLobby();
    EXPECT_FALSE(lost.controls().vshow[1]->isVisibleTo(lost.controls().Pic1));
    EXPECT_EQ(std::set<int>(lost.peers.closes.begin(), lost.peers.closes.end()), (std::set<int>{1, 2, 3}));
    lost.peers.sent.clear();
    lost.capture.onFrameCaptured(Frame(0x11));
    EXPECT_TRUE(lost.peers.sent.empty()) << "the camera still goes to a former tablemate";
    EXPECT_FALSE(h.Call([&] { h.client->Unload(); }));
    EXPECT_EQ(h.peers.logouts, 1);
    EXPECT_EQ(h.capture.stops, 1);
    EXPECT_EQ(h.capture.closes, 1);
}

TEST(VideoDisplay, ShowsBitmapsOnly) {
    VideoDisplay d(nullptr);
    EXPECT_TRUE(d.ShowFrame(Frame(0xabcdef)));
    EXPECT_EQ(d.Picture().size(), QSize(16, 12));
    const QByteArray huge = ClaimingSize(Frame(0, 4, 4), 60000, 60000);
    for (const QByteArray& bad : {QByteArray(), QByteArray("GIF89a........................"), huge, Frame(0).left(40)})
        EXPECT_FALSE(d.ShowFrame(bad));
    EXPECT_EQ(d.Picture().pixelColor(0, 0), QColor(0xabcdef));
}

TEST(Relay, PairsTwoPlayersWhoAskedForEachOtherAndCarriesTheirFrames) {
    relay::Relay server;
    ASSERT_TRUE(server.Listen(QHostAddress::LocalHost, 0));
    QtEventLoop loop;
    JpegFrameCodec codec;
    RelayPeerTransport ann(loop, codec), ben(loop, codec);
    std::vector<std::pair<int, int>> annStates, benStates;
    std::vector<std::pair<int, QByteArray>> benGot;
    ann.onSlotStateChanged = [&](int s, int st) { annStates.push_back({s, st}); };
    ben.onSlotStateChanged = [&](int s, int st) { benStates.push_back({s, st}); };
    ben.onDataReceived = [&](int s, const QByteArray& d) { benGot.push_back({s, d}); };
    int annRelay = 0;
    ann.onRelayStateChanged = [&](int st) { annRelay = st; };
    for (RelayPeerTransport* t : {&ann, &ben}) {
        t->RelayHost = "127.0.0.1";
        t->RelayPort = server.Port();
        t->SetSlotCount(3);
    }
    ann.Login("ann");
    ben.Login("ben");
    ASSERT_TRUE(WaitFor([&] { return annRelay == 2 && server.Connections() == 2; }, 5));
    ann.RequestVideo(3, "ben");
    ASSERT_TRUE(WaitFor([&] { return ann.SlotState(3) == relay::kSlotWaiting; }, 5));
    ben.RequestVideo(1, "ann");
    ASSERT_TRUE(WaitFor([&] { return ann.SlotState(3) == 15 && ben.SlotState(1) == 15; }, 5));
    const QByteArray frame = Frame(0x808080, 160, 120);
    ann.SendData(frame, 3);
    ASSERT_TRUE(WaitFor([&] { return !benGot.empty(); }, 5));
    // On ben's own slot, the same picture (JPEG on the wire: within a few levels).
    EXPECT_EQ(benGot[0].first, 1);
    QImage got;
    ASSERT_TRUE(got.loadFromData(benGot[0].second, "BMP"));
    EXPECT_EQ(got.size(), QSize(160, 120));
    EXPECT_NEAR(qGray(got.pixel(80, 60)), 0x80, 3);
    // Ben closes: Ann's slot waits again.
    ben.CloseSlot(1);
    ASSERT_TRUE(WaitFor([&] { return ann.SlotState(3) == relay::kSlotWaiting; }, 5));
    ann.SendData(frame, 3);  // not streaming: nothing goes
    // A link that breaks the format is dropped; the others stay served.
    QTcpSocket rogue;
    rogue.connectToHost("127.0.0.1", server.Port());
    ASSERT_TRUE(rogue.waitForConnected(3000));
    rogue.write(QByteArray("\xff\xff\xff\xff garbage", 12));
    ASSERT_TRUE(WaitFor([&] { return rogue.state() == QAbstractSocket::UnconnectedState; }, 5));
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_EQ(benGot.size(), 1u);
}

TEST(VideoTools, SnapshotsArePngsInThePicturesFolderUnderUniqueZeroPaddedNames) {
    // Two moments that ran together unpadded (2026-1-11 1:11:1 and 2026-11-1 1:11:1) stay apart.
    EXPECT_EQ(SnapshotFileName(QDateTime(QDate(2026, 1, 11), QTime(1, 11, 1))), "Sorvik-20260111-011101.png");
    EXPECT_EQ(SnapshotFileName(QDateTime(QDate(2026, 11, 1), QTime(1, 11, 1))), "Sorvik-20261101-011101.png");
    EXPECT_EQ(SnapshotFileName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 0)), 2), "Sorvik-20261231-235900-2.png");
    VideoTable h;
    QTemporaryDir program, pictures;
    h.desktop.folder = program.path();
    h.desktop.picturesFolder = pictures.path();
    h.capture.onFrameCaptured(Frame(0x112233, 160, 120));
    for (int i = 0; i < 3; ++i) QTest::mouseClick(h.controls().ImCmd[2], Qt::LeftButton);  // three in a row
    const QString folder = pictures.path() + "/Sorvik";
    const QStringList files = QDir(folder).entryList({"*.png"});
    ASSERT_EQ(files.size(), 3);  // none overwrote another
    for (const QString& name : files) {
        QImage saved;
        ASSERT_TRUE(saved.load(folder + "/" + name, "PNG")) << name.toStdString();
        EXPECT_EQ(saved.size(), QSize(160, 120));
        EXPECT_EQ(saved.pixel(80, 60) & 0xFFFFFF, 0x112233u);
    }
    EXPECT_FALSE(QDir(program.path() + "/photo").exists());
    // The line says where the last one went.
    const QString said = h.controls().Sysmsg[1]->Items().value(0);
    EXPECT_TRUE(said.startsWith(QString::fromUtf8("照相成功，照片保存在"))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(".png") && QFileInfo::exists(said.mid(said.indexOf(folder)))) << said.toStdString();
    // The album opens that folder through the desktop.
    QTest::mouseClick(h.controls().ImCmd[0], Qt::LeftButton);
    EXPECT_EQ(h.desktop.opened.value(0), QUrl::fromLocalFile(folder).toString());
}

TEST(VideoTools, TheCameraStopsWhenThePlayerLeavesAndStartsAtTheNextTable) {
    VideoTable h;
    ASSERT_TRUE(h.controls().vcap1->isVisibleTo(h.controls().Pic1));
    const int starts = h.capture.starts;
    QTest::mouseClick(h.controls().AnNiu[8], Qt::LeftButton);  // 退出, then 确定
    QTest::mouseClick(h.client->exitWindows().frmExit().pbCloseMe, Qt::LeftButton);
    ASSERT_TRUE(h.f().isMinimized());
    EXPECT_EQ(h.capture.stops, 1);
    EXPECT_EQ(h.capture.closes, 1);
    EXPECT_FALSE(h.controls().vcap1->isVisibleTo(h.controls().Pic1));
    // The lobby sends the player to a table again: the camera comes back.
    h.lobby.SendToClient(kLobbyReconnect);
    EXPECT_EQ(h.capture.starts, starts + 1);
    EXPECT_TRUE(h.controls().vcap1->isVisibleTo(h.controls().Pic1));
}

TEST(VideoTools, ASnapshotThatCannotBeWrittenIsReportedAsAFailure) {
    VideoTable h;
    QTemporaryDir dir;
    h.desktop.picturesFolder = dir.path();
    QFile inTheWay(dir.path() + "/Sorvik");  // a file where the photo folder should be
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    h.capture.onFrameCaptured(Frame(0x112233));
    QTest::mouseClick(h.controls().ImCmd[2], Qt::LeftButton);
    EXPECT_EQ(h.controls().Sysmsg[1]->Items(),
              QStringList{QString::fromUtf8("照相失败，照片未能保存到") + dir.path() + "/Sorvik"});
}

TEST(VideoTools, ToolsLightUpAndTheLocalOnesAreNamed) {
    VideoTable h;
    EXPECT_EQ(h.controls().ImCmd[1]->PictureId(), 851);
    EXPECT_EQ(h.controls().ImCmd[4]->PictureId(), 854);  // a remote video's close tool
    EXPECT_FALSE(h.controls().ImCmd[7]->isVisibleTo(h.controls().PicLocal[1]));
    h.v().OnToolHover(3);
    EXPECT_EQ(h.controls().ImCmd[3]->PictureId(), 858);
    EXPECT_EQ(h.controls().Tiplbl->Caption(), QString::fromUtf8("星河乐匣"));
    EXPECT_TRUE(h.controls().Tiplbl->isVisibleTo(h.controls().Pic1));
    h.v().OnStripHover();
    EXPECT_EQ(h.controls().ImCmd[3]->PictureId(), 853);
    EXPECT_FALSE(h.controls().Tiplbl->isVisibleTo(h.controls().Pic1));
}

TEST(VideoTools, ClosingAPlayersVideoAndShowingItAgain) {
    VideoTable h;
    h.Join(8, "cat");  // position 3
    h.peers.users[2] = "cat";
    h.peers.states[2] = 15;
    h.peers.onDataReceived(2, Frame(0x00aa00));
    h.Run(0.05);
    VideoDisplay* show = h.controls().vshow[3];
    emit h.controls().ImCmd[12]->clicked();
    EXPECT_TRUE(h.v().VideoClosed[3]);
    EXPECT_FALSE(show->isVisibleTo(h.controls().Pic1));
    EXPECT_TRUE(h.controls().ImgShow[3]->isVisibleTo(h.controls().Pic1));
    emit h.controls().ImCmd[12]->clicked();  // a second close does nothing
    EXPECT_FALSE(show->isVisibleTo(h.controls().Pic1));
    const int drawn = show->FramesShown();
    emit h.controls().ImgShow[3]->clicked();
    EXPECT_FALSE(h.v().VideoClosed[3]);
    EXPECT_TRUE(show->isVisibleTo(h.controls().Pic1));
    h.Run(0.05);
    EXPECT_EQ(show->FramesShown(), drawn + 3);  // the last frame drawn again
}

TEST(VideoTools, EnlargedWindowsOpenGrowShrinkAndClose) {
    VideoTable h;
    h.Join(2, "ann");  // position 1
    h.peers.users[1] = "ann";
    h.peers.states[1] = 15;
    h.peers.onDataReceived(1, Frame(0xaa0000));
    emit h.controls().ImCmd[5]->clicked();  // remote 1's enlarged view
    VideoWindow* w = h.v().Window(1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(276, 215));  // 4140 × 3225 twips
    EXPECT_EQ(w->Display->geometry(), QRect(10, 16, 256, 192));
    EXPECT_DOUBLE_EQ(w->IconTwips(0).left(), 4140 - 150 - 225);
    h.Run(0.15);  // the zoom timer draws the stored frame
    EXPECT_EQ(w->Display->Picture().pixelColor(0, 0), QColor(0xaa0000));
    // Later frames reach the open window too.
    h.peers.onDataReceived(1, Frame(0x0000aa));
    EXPECT_EQ(w->Display->Picture().pixelColor(0, 0), QColor(0x0000aa));
    emit w->ImgCmd[1]->clicked();
    EXPECT_EQ(w->CurrentSize(), VideoWindow::kLarge);
    EXPECT_EQ(w->size(), QSize(434, 341));
    EXPECT_DOUBLE_EQ(w->IconTwips(0).left(), 6510 - 337.5 - 150);
    emit w->ImgCmd[1]->clicked();  // at large nothing happens
    EXPECT_EQ(w->CurrentSize(), VideoWindow::kLarge);
    emit w->ImgCmd[2]->clicked();
    EXPECT_DOUBLE_EQ(w->IconTwips(1).left(), 3380);
    emit w->ImgCmd[2]->clicked();
    EXPECT_EQ(w->size(), QSize(175, 138));
    emit w->ImgCmd[2]->clicked();  // at small nothing happens
    EXPECT_EQ(w->CurrentSize(), VideoWindow::kSmall);
    emit w->ImgCmd[0]->clicked();
    EXPECT_EQ(h.v().Window(1), nullptr);
    // The local one shows the camera's newest frame.
    h.capture.onFrameCaptured(Frame(0x555555));
    emit h.controls().ImCmd[1]->clicked();
    h.Run(0.15);
    ASSERT_NE(h.v().Window(0), nullptr);
    EXPECT_EQ(h.v().Window(0)->Display->Picture().pixelColor(0, 0), QColor(0x555555));
    emit h.controls().ImCmd[1]->clicked();  // the same tool closes it
    EXPECT_EQ(h.v().Window(0), nullptr);
    // A window hidden by closing its video opens again with one click.
    emit h.controls().ImCmd[5]->clicked();
    emit h.controls().ImCmd[4]->clicked();  // close remote 1's video: its window hides
    EXPECT_FALSE(h.v().WindowOpen(1));
    emit h.controls().ImCmd[5]->clicked();
    EXPECT_TRUE(h.v().WindowOpen(1));
    emit h.controls().ImgShow[1]->clicked();
    emit h.controls().ImCmd[5]->clicked();
    EXPECT_FALSE(h.v().WindowOpen(1));
    // A press on a title icon does not start a drag of the window.
    emit h.controls().ImCmd[5]->clicked();
    VideoWindow* again = h.v().Window(1);
    const QPoint at = again->pos();
    PictureBox* icon = again->ImgCmd[1];
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), icon->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(icon, &press);
    QMouseEvent drag(QEvent::MouseMove, QPointF(40, 40), again->mapToGlobal(QPointF(40, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(again, &drag);
    EXPECT_EQ(again->pos(), at);
    // Minimising the table closes the open ones.
    ASSERT_TRUE(h.v().WindowOpen(1));
    h.client->chrome().OnWindowMinimized();
    EXPECT_EQ(h.v().Window(1), nullptr);
}

namespace {

// A relay stand-in on loopback for one client link: it reads what the client says and
// answers only what the test tells it to.
struct FakeRelay {
    FakeRelay() {
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                // A small receive window, so a relay that stops reading is felt at once.
                s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
                s->setReadBufferSize(4096);  // Qt reads no further ahead than this either
                link = s;
            }
        });
    }
    void Say(const relay::Message& m) { link->write(relay::Encode(m)); }
    void SayState(int state) {
        relay::Message m;
        m.type = relay::kRelayState;
        m.state = state;
        Say(m);
    }
    void SaySlot(int slot, int state) {
        relay::Message m;
        m.type = relay::kSlotState;
        m.slot = static_cast<uint8_t>(slot);
        m.state = state;
        Say(m);
    }
    // Every message the client sent so far (reading lets it send more).
    void Read() {
        if (!link) return;
        reader.Append(link->readAll());
        while (auto m = reader.Next()) got.push_back(*m);
    }
    QTcpServer server;
    QTcpSocket* link = nullptr;
    int connections = 0;
    relay::Reader reader;
    std::vector<relay::Message> got;
};

}  // namespace

TEST(VideoCodec, AFrameTravelsAsASmallJpegAndComesBackAsABitmapTheDisplayDraws) {
    QtEventLoop loop;
    TestCamera camera(loop);
    camera.Label = QStringLiteral("vera");
    JpegFrameCodec codec;
    for (unsigned n : {0u, 7u, 40u}) {
        const QByteArray bitmap = camera.Frame(n);
        ASSERT_EQ(bitmap.size(), 57654) << n;  // 160 × 120, 24-bit, as the camera makes them
        const QByteArray wire = codec.Encode(bitmap);
        EXPECT_TRUE(wire.startsWith("\xff\xd8")) << n;
        EXPECT_LE(wire.size(), 8 * 1024) << n;
        const QByteArray back = JpegFrameCodec().Decode(wire);
        ASSERT_TRUE(back.startsWith("BM")) << n;
        VideoDisplay d(nullptr);
        ASSERT_TRUE(d.ShowFrame(back)) << n;
        ASSERT_EQ(d.Picture().size(), QSize(160, 120));
        // What is drawn is the picture sent, within what JPEG loses.
        QImage sent;
        ASSERT_TRUE(sent.loadFromData(bitmap, "BMP"));
        for (QPoint at : {QPoint(5, 5), QPoint(80, 30), QPoint(150, 110)}) {
            const QColor a = sent.pixelColor(at), b = d.Picture().pixelColor(at);
            EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 45)
                << n << " at " << at.x() << "," << at.y();
        }
    }
    EXPECT_NE(camera.Frame(1), camera.Frame(2));  // the picture moves
    // What is no picture, or too large a one, comes out as nothing.
    QImage big(1000, 700, QImage::Format_RGB888);
    big.fill(Qt::gray);
    QByteArray bigJpeg;
    QBuffer buffer(&bigJpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(big.save(&buffer, "JPEG"));
    for (const QByteArray& bad : {QByteArray(), QByteArray("\xff\xd8\xff garbage", 12), Frame(0x102030), bigJpeg})
        EXPECT_TRUE(codec.Decode(bad).isEmpty()) << bad.left(16).toHex().toStdString();
    EXPECT_TRUE(codec.Encode(QByteArray("not a bitmap")).isEmpty());
}

TEST(RelayPeerTransport, LogsInWithTheKeyAndALinkThatFallsBehindKeepsOnlyTheNewestFrameWaiting) {
    FakeRelay relayStandIn;
    QtEventLoop loop;
    JpegFrameCodec codec;
    RelayPeerTransport ann(loop, codec);
    ann.RelayHost = "127.0.0.1";
    ann.RelayPort = relayStandIn.server.serverPort();
    ann.LoginKey = "0123456789abcdef";
    ann.SetSlotCount(3);
    ann.Login("ann");
    ASSERT_TRUE(WaitFor(
        [&] {
            relayStandIn.Read();
            return !relayStandIn.got.empty();
        },
        5));
    EXPECT_EQ(relayStandIn.got[0].type, relay::kLogin);
    EXPECT_EQ(relayStandIn.got[0].account, "ann");
    EXPECT_EQ(relayStandIn.got[0].key, QByteArray("0123456789abcdef"));
    relayStandIn.SayState(relay::kRelayLoggedIn);
    ann.RequestVideo(1, "ben");
    relayStandIn.SaySlot(1, relay::kSlotReady);
    ASSERT_TRUE(WaitFor([&] { return ann.SlotState(1) == relay::kSlotReady; }, 5));

    // The relay stops reading; the camera goes on for 300 frames.
    TestCamera camera(loop);
    JpegFrameCodec reference;
    for (unsigned n = 0; n < 300; ++n) {
        ann.SendData(camera.Frame(n), 1);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ann.FramesOffered(), 300u);
    EXPECT_GT(ann.FramesReplaced(), 200u);
    // Reading again, the relay gets what was on its way and then the newest frame, not a backlog.
    relayStandIn.got.clear();
    const QByteArray newest = reference.Encode(camera.Frame(299));
    ASSERT_TRUE(WaitFor(
        [&] {
            relayStandIn.Read();
            return !relayStandIn.got.empty() && relayStandIn.got.back().bytes == newest;
        },
        5));
    // What was on its way is what the kernels held (tens of kilobytes on loopback), not the 300.
    const auto frames = std::count_if(relayStandIn.got.begin(), relayStandIn.got.end(),
                                      [](const relay::Message& m) { return m.type == relay::kSend; });
    EXPECT_LT(frames, 100);
    EXPECT_EQ(static_cast<quint64>(frames), 300 - ann.FramesReplaced());
}

TEST(RelayPeerTransport, ARefusedKeyIsNotTriedAgainUntilTheNextLogin) {
    FakeRelay relayStandIn;
    VirtualEventLoop clock;  // the retry timer; the socket runs on Qt's loop
    JpegFrameCodec codec;
    RelayPeerTransport ann(clock, codec);
    ann.RelayHost = "127.0.0.1";
    ann.RelayPort = relayStandIn.server.serverPort();
    ann.LoginKey = "wrong";
    ann.SetSlotCount(3);
    std::vector<int> states;
    ann.onRelayStateChanged = [&](int s) { states.push_back(s); };
    ann.Login("ann");
    ASSERT_TRUE(WaitFor(
        [&] {
            relayStandIn.Read();
            return !relayStandIn.got.empty();
        },
        5));
    relayStandIn.SayState(relay::kRelayRefused);
    relayStandIn.link->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return ann.Refused(); }, 5));
    EXPECT_EQ(states, std::vector<int>{relay::kRelayRefused});
    clock.RunFor(3 * RelayPeerTransport::kRetryMs / 1000.0);
    // A new login (a new key, say) tries again. Its link is only the second the relay sees:
    // the refused key was not tried meanwhile (such a link would have come in before it).
    ann.LoginKey = "right";
    ann.Login("ann");
    ASSERT_TRUE(WaitFor(
        [&] {
            relayStandIn.Read();
            return !relayStandIn.got.empty() && relayStandIn.got.back().key == QByteArray("right");
        },
        5));
    EXPECT_EQ(relayStandIn.connections, 2);
    EXPECT_FALSE(ann.Refused());
}

TEST(PeerVideo, AStreamGoingFromLimitedToFullRateIsNotSentTheFormatAgain) {
    VideoTable h;
    h.capture.onFrameCaptured(Frame(0xff0000));
    h.peers.onSlotStateChanged(2, 15);
    ASSERT_EQ(h.peers.sent.size(), 3u);  // format, mode, the newest frame
    h.peers.sent.clear();
    h.peers.onSlotStateChanged(2, 12);
    h.peers.onSlotStateChanged(2, 15);
    h.peers.onSlotStateChanged(2, 12);
    h.peers.onSlotStateChanged(2, 14);
    EXPECT_TRUE(h.peers.sent.empty());
    // After the slot stopped streaming, or the relay link was lost, it starts afresh.
    h.peers.onSlotStateChanged(2, 5);
    h.peers.onSlotStateChanged(2, 15);
    EXPECT_EQ(h.peers.sent.size(), 3u);
    h.peers.sent.clear();
    h.peers.onRelayStateChanged(0);
    h.peers.onRelayStateChanged(2);
    h.peers.onSlotStateChanged(2, 15);
    EXPECT_EQ(h.peers.sent.size(), 3u);
}
