// Whatever the game opens leaves the play in sight: no window and no picture on the table
// covers the player's own cards, the action buttons or the message lines, at 1280 × 1024 and
// at 800 × 600, before a hand, during the player's turn and after the hand.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <functional>

#include "ClientHarness.h"
#include "table/MainForm.h"
#include "table/PictureLibrary.h"
#include "video/QtCameraCapture.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// A widget's rectangle in global coordinates, so child pictures on the table and top-level windows
// can be compared in one space.
QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// A pointer move over a widget, as the window system delivers it.
void Move(QWidget* w) {
    // NoButton as both trigger and held buttons makes a plain hover. The local point is also
    // mapped to global, because a real move carries both positions.
    QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    // sendEvent delivers at once, bypassing the queue, so the widget's hover handling has run
    // before the caller checks anything.
    QApplication::sendEvent(w, &e);
}

// What must stay in sight: the player's cards that are shown, the action buttons and the two
// message lines, each named for the failure message.
QList<std::pair<QString, QRect>> PlayInSight(MainForm& f) {
    QList<std::pair<QString, QRect>> play;
    // Only own cards visible relative to Pic1 count, since a hidden card cannot be covered.
    for (int i = 0; i < 3; ++i)
        if (ControlsOf(f).cardImage[0][i]->isVisibleTo(ControlsOf(f).Pic1))
            play.append({QStringLiteral("own card %1").arg(i), OnScreen(ControlsOf(f).cardImage[0][i])});
    // The nine action buttons and both message lines are added whether shown or not, so even a
    // hidden or disabled one must stay clear.
    for (int k = 0; k < 9; ++k)
        play.append({QStringLiteral("Operation(%1)").arg(k), OnScreen(ControlsOf(f).Operation[k])});
    for (int i = 0; i < 2; ++i) play.append({QStringLiteral("Sysmsg(%1)").arg(i), OnScreen(ControlsOf(f).Sysmsg[i])});
    return play;
}

// Every window shown beside the table, and the pictures that come and go on it.
QList<std::pair<QString, QRect>> Opened(MainForm& f) {
    QList<std::pair<QString, QRect>> opened;
    // frameGeometry is used so each window's border and title bar count as covering area; the
    // table itself is skipped.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &f && w->isVisible())
            opened.append({w->windowTitle() + " " + w->metaObject()->className(), w->frameGeometry()});
    QList<std::pair<QString, QWidget*>> pictures = {{"Tiplbl", ControlsOf(f).Tiplbl},
                                                    {"Time_Img", ControlsOf(f).Time_Img},
                                                    {"Number", ControlsOf(f).Number},
                                                    {"VsImg", ControlsOf(f).VsImg},
                                                    {"the hand's summary", ControlsOf(f).HandSummary}};
    // Per-position pictures for all four players: the speech bubble, the OK mark and the stake
    // label, whose name Label1 to Label4 is one above its index.
    for (int p = 0; p < 4; ++p)
        pictures << std::pair<QString, QWidget*>{QStringLiteral("Speak(%1)").arg(p), ControlsOf(f).Speak[p]}
                 << std::pair<QString, QWidget*>{QStringLiteral("OK(%1)").arg(p), ControlsOf(f).OK[p]}
                 << std::pair<QString, QWidget*>{QStringLiteral("Label%1").arg(p + 1), ControlsOf(f).StakeLabel[p]};
    for (const auto& [name, w] : pictures)
        if (w->isVisibleTo(ControlsOf(f).Pic1)) opened.append({name, OnScreen(w)});
    return opened;
}

// An empty Opened list passes trivially. Otherwise every pair of play item and opened item is
// tested, so a failure names both and the state given in when.
void ExpectPlayInSight(MainForm& f, const QString& when) {
    // The cards themselves rest above the bottom bar and its message lines.
    for (int i = 0; i < 3; ++i) {
        if (!ControlsOf(f).cardImage[0][i]->isVisibleTo(ControlsOf(f).Pic1)) continue;
        // geometry().bottom() is compared with imgDilan's y, so a card whose last row lies below
        // the top of imgDilan fails.
        EXPECT_LE(ControlsOf(f).cardImage[0][i]->geometry().bottom(), ControlsOf(f).imgDilan->y())
            << qPrintable(when) << ": own card " << i;
    }
    for (const auto& [what, area] : PlayInSight(f))
        for (const auto& [name, rect] : Opened(f))
            EXPECT_FALSE(rect.intersects(area))
                << qPrintable(when) << ": " << qPrintable(name) << " covers " << qPrintable(what);
}

// The real pictures: what covers what depends on the sizes of the art.
const PictureLibrary& Pictures() {
    // A function-local static builds the library once on first use, and every Table in the run
    // shares the same loaded art.
    static const PictureLibrary library;
    return library;
}

// A table ready for play: started on the given screen with the real art, logged in, four seats
// taken and one camera frame delivered. The loop then runs for 0.1 before any check.
struct Table : ClientHarness {
    explicit Table(QSize screen) : ClientHarness(&Pictures()) {
        desktop.screen = screen;
        EXPECT_TRUE(Start());
        LogIn();
        SeatFour();
        // The 160 × 120 RGB image is passed through onFrameCaptured, so the video parts are in
        // their running state while the openers are tried.
        capture.onFrameCaptured(BitmapFrame(QImage(160, 120, QImage::Format_RGB888)));  // the camera runs
        loop.RunFor(0.1);
    }
    MainForm& f() { return client->form(); }
    void Dispatch(const PacketFrame& frame) {
        // Call returns false when the client ends during the frame, as the restore test of the
        // table view relies on, so a frame that ends the program fails here.
        EXPECT_TRUE(Call([&] { client->DispatchFrame(frame); }));
    }
};

// The windows and pop-ups a player opens, each with its way in and out, through real events.
struct Opener {
    // Only used to name the opener in failure messages.
    const char* name;
    // open must leave its window or picture up, and close must take it down again, because every
    // opener is tried in turn on the same table.
    std::function<void(Table&)> open, close;
};

std::vector<Opener> Openers() {
    // The getter runs at click time against the table's form, so the click reaches the live
    // control.
    auto click = [](auto control) {
        return [control](Table& h) { QTest::mouseClick(control(h.f()), Qt::LeftButton); };
    };
    // Moving onto the felt Pic1 is how the hover-opened windows are taken away.
    auto leaveTable = [](Table& h) { Move(h.controls().Pic1); };
    // Toolbar buttons and the two phrase buttons open and close with a click on the same control.
    // The panel and player cards open on hover and close when the pointer reaches Pic1. The
    // ImCmd[1] tip goes when the pointer moves onto PicLocal[0], and the enlarged camera opened by
    // clicking ImCmd[1] is closed by ToggleVideoWindow(0).
    return {
        {"设置", click([](MainForm& f) { return ControlsOf(f).AnNiu[3]; }),
         click([](MainForm& f) { return ControlsOf(f).AnNiu[3]; })},
        {"聊天", click([](MainForm& f) { return ControlsOf(f).AnNiu[1]; }),
         click([](MainForm& f) { return ControlsOf(f).AnNiu[1]; })},
        {"战绩", click([](MainForm& f) { return ControlsOf(f).AnNiu[5]; }),
         click([](MainForm& f) { return ControlsOf(f).AnNiu[5]; })},
        {"历史", click([](MainForm& f) { return ControlsOf(f).AnNiu[6]; }),
         click([](MainForm& f) { return ControlsOf(f).AnNiu[6]; })},
        {"退出", click([](MainForm& f) { return ControlsOf(f).AnNiu[8]; }),
         click([](MainForm& f) { return ControlsOf(f).AnNiu[8]; })},
        {"规则", click([](MainForm& f) { return ControlsOf(f).AnNiu[7]; }),
         click([](MainForm& f) { return ControlsOf(f).AnNiu[7]; })},
        {"短语1", click([](MainForm& f) { return ControlsOf(f).imgword1; }),
         click([](MainForm& f) { return ControlsOf(f).imgword1; })},
        {"短语2", click([](MainForm& f) { return ControlsOf(f).imgword2; }),
         click([](MainForm& f) { return ControlsOf(f).imgword2; })},
        {"计分", [](Table& h) { Move(h.controls().imgJishu); }, leaveTable},
        {"own card", [](Table& h) { Move(h.controls().Tou[0]); }, leaveTable},
        {"left player's card", [](Table& h) { Move(h.controls().Tou[1]); }, leaveTable},
        {"right player's card", [](Table& h) { Move(h.controls().Tou[3]); }, leaveTable},
        {"放大 tip", [](Table& h) { Move(h.controls().ImCmd[1]); }, [](Table& h) { Move(h.controls().PicLocal[0]); }},
        {"enlarged camera", click([](MainForm& f) { return ControlsOf(f).ImCmd[1]; }),
         [](Table& h) { h.client->video().ToggleVideoWindow(0); }},
    };
}

// Checks the bare state first, then each opener alone, closing it before the next so only one
// extra thing is up at a time.
void ExpectEveryOpenerLeavesPlayInSight(Table& h, const QString& state) {
    ExpectPlayInSight(h.f(), state);
    for (const Opener& o : Openers()) {
        o.open(h);
        ExpectPlayInSight(h.f(), state + " with " + QString::fromUtf8(o.name) + " open");
        o.close(h);
    }
}

}  // namespace

// For each screen size, the checks run seated, on the player's turn and after the hand settles, on
// one table, so each stage starts from what the frames before it left.
TEST(TableClear, NothingTheGameOpensHidesTheCardsTheButtonsOrTheMessages) {
    for (QSize screen : {QSize(1280, 1024), QSize(800, 600)}) {
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        Table h(screen);
        ExpectEveryOpenerLeavesPlayInSight(h, size + " seated");

        // The deal, the others' looks (their bubbles up), the player's turn after a look.
        h.Dispatch(StartFrame(10));
        h.Dispatch(TurnFrame(2, 2, 2, 0, 10));
        h.Dispatch(TurnFrame(8, 2, 8, 0, 10));
        protocol::TurnUpdate look = Turn(1, 2, 1, 0x0F, 20);
        look.shown[0] = ShownHand(0, {{14, 4}, {13, 4}, {12, 4}});
        h.Dispatch(look.Encode());
        // The turn-stage checks mean nothing unless the frames left MyTurn set, so the test stops
        // here otherwise.
        ASSERT_TRUE(h.client->state().MyTurn);
        ExpectEveryOpenerLeavesPlayInSight(h, size + " the player's turn");

        // The hand settles: results, the countdown to the next hand.
        h.Dispatch(ResultFrame(1, true, 180, 174, 6));
        h.Dispatch(ResultFrame(2, false, 60, 60, 3));
        h.Dispatch(ResultFrame(4, false, 60, 60, 8));
        h.Dispatch(ResultFrame(8, false, 60, 60, 2));
        h.loop.RunFor(3);
        ExpectEveryOpenerLeavesPlayInSight(h, size + " settled");
    }
}

// Once every hand is opened, the notice frm_kaipai must lie inside the table's frame. It must
// cover no visible avatar, name, cash or card, nor lcaption while shown, and it must leave play in
// sight.
TEST(TableClear, TheFullPotNoticeLeavesNamesCardsAndPlayInSight) {
    for (QSize screen : {QSize(1280, 1024), QSize(800, 600)}) {
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        Table h(screen);
        MainForm& f = h.f();
        h.Dispatch(StartFrame(10));
        // The pot is full: every hand is opened and the notice says so.
        protocol::TurnUpdate open = Turn(8, 4, 0, 0, 0, 200);
        for (int e = 0; e < 4; ++e) {
            // Seat e gets bit 1 << e, and card d gets first value 3 + 3d + e, which runs from 3 to
            // 14 once each over the twelve cards. For example, seat 2's third card is 3 + 6 + 2 =
            // 11 with second value 1 << 2 = 4.
            open.shown[e].seat = static_cast<uint8_t>(1 << e);
            for (int d = 0; d < 3; ++d) open.shown[e].cards[d] = CardCode(3 + 3 * d + e, 1 << d);
        }
        h.Dispatch(open.Encode());
        QWidget& notice = h.client->notice().frm_kaipai();
        ASSERT_TRUE(notice.isVisible()) << qPrintable(size);
        const QRect shown = notice.frameGeometry();
        // Both are frame geometries, so the notice with its border must fit within the table
        // window with its border; containment also means it is not off screen past the table.
        EXPECT_TRUE(f.frameGeometry().contains(shown)) << qPrintable(size) << ": off the table";
        QList<std::pair<QString, QWidget*>> seen;
        for (int p = 0; p < 4; ++p) {
            seen << std::pair<QString, QWidget*>{QStringLiteral("Tou(%1)").arg(p), ControlsOf(f).Tou[p]}
                 << std::pair<QString, QWidget*>{QStringLiteral("Nid(%1)").arg(p), ControlsOf(f).Nid[p]}
                 << std::pair<QString, QWidget*>{QStringLiteral("Cash(%1)").arg(p), ControlsOf(f).Cash[p]};
            for (int d = 0; d < 3; ++d)
                seen << std::pair<QString, QWidget*>{QStringLiteral("card %1 of %2").arg(d).arg(p),
                                                     ControlsOf(f).cardImage[p][d]};
        }
        for (const auto& [name, w] : seen) {
            // Only shown controls are checked; a hidden name or card cannot be covered.
            if (w->isVisibleTo(ControlsOf(f).Pic1)) {
                EXPECT_FALSE(shown.intersects(OnScreen(w))) << qPrintable(size) << ": covers " << qPrintable(name);
            }
        }
        // lcaption is checked only while it is visible relative to the form.
        if (ControlsOf(f).lcaption->isVisibleTo(&f)) {
            EXPECT_FALSE(shown.intersects(OnScreen(ControlsOf(f).lcaption)))
                << qPrintable(size) << ": covers the title";
        }
        ExpectPlayInSight(f, size + " with the full-pot notice");
    }
}

// For each of the four ImCmd tools, a hover must show Tiplbl clear of all four tools, and a Leave
// event on that tool must hide it again.
TEST(TableClear, TheToolTipHidesNoToolAndGoesWhenThePointerLeaves) {
    for (QSize screen : {QSize(1280, 1024), QSize(800, 600)}) {
        Table h(screen);
        const TableControls& f = h.controls();
        for (int i = 0; i < 4; ++i) {
            Move(f.ImCmd[i]);
            ASSERT_TRUE(f.Tiplbl->isVisibleTo(f.Pic1)) << i;
            for (int tool = 0; tool < 4; ++tool)
                EXPECT_FALSE(OnScreen(f.Tiplbl).intersects(OnScreen(f.ImCmd[tool])))
                    << "the tip of tool " << i << " covers tool " << tool << " at " << screen.width();
            // The Leave event is sent straight to the tool, as the window system does when the
            // pointer exits it.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(f.ImCmd[i], &leave);
            EXPECT_FALSE(f.Tiplbl->isVisibleTo(f.Pic1)) << i;
        }
    }
}

// When the full pot turns and restacks the right player's cards, Speak[3] must stay above every
// card it overlaps.
TEST(TableClear, SpeechBubblesStayInFrontOfTheCards) {
    Table h({1280, 1024});
    const TableControls& f = h.controls();
    h.Dispatch(StartFrame(10));
    // The right player looks (the bubble is up), then the full pot opens every hand: the
    // cards are turned and stacked again while the bubble still shows.
    h.Dispatch(TurnFrame(8, 2, 8, 0, 10));
    ASSERT_TRUE(f.Speak[3]->isVisibleTo(f.Pic1));
    protocol::TurnUpdate open = Turn(8, 4, 0, 0, 0, 20);
    for (int e = 0; e < 4; ++e) {
        open.shown[e].seat = static_cast<uint8_t>(1 << e);
        for (int d = 0; d < 3; ++d) open.shown[e].cards[d] = CardCode(3 + 3 * d + e, 1 << d);
    }
    h.Dispatch(open.Encode());
    ASSERT_TRUE(f.Speak[3]->isVisibleTo(f.Pic1));
    const QObjectList order = f.Pic1->children();  // back to front
    for (int i = 0; i < 3; ++i) {
        // Only cards that overlap the bubble matter. A later position in the children list paints
        // on top, so the bubble must come after each such card.
        if (f.cardImage[3][i]->geometry().intersects(f.Speak[3]->geometry())) {
            EXPECT_GT(order.indexOf(f.Speak[3]), order.indexOf(f.cardImage[3][i])) << "card " << i;
        }
    }
}

// Each line is put alone into Sysmsg[1] after Clear(1). Its item rectangle must then lie inside
// the viewport at both sizes, so the whole line is on view.
TEST(TableClear, LongMessageLinesAreSeenWhole) {
    const char* const lines[] = {"欢迎来到Morvel游戏山庄！更多精彩请访问我们的网站。",
                                 "您没有视频设备或您的视频源正在使用。", "您与N1比牌，您输了，本局出局。"};
    for (QSize screen : {QSize(1280, 1024), QSize(800, 600)}) {
        Table h(screen);
        const TableControls& f = h.controls();
        for (const char* line : lines) {
            h.client->messageView().Clear(1);
            h.client->messageView().Add(1, QString::fromUtf8(line));
            QListWidget* list = f.Sysmsg[1];
            // visualItemRect is in viewport coordinates, so it is compared with the viewport's own
            // rect and not the list's.
            const QRect shown = list->visualItemRect(list->item(0));
            EXPECT_TRUE(list->viewport()->rect().contains(shown))
                << line << " at " << screen.width() << ": " << shown.width() << "x" << shown.height() << " in "
                << list->viewport()->width() << "x" << list->viewport()->height();
        }
    }
}

// Collects seven sizes per screen: four toolbar windows, two hover windows and one bubble. Each
// compact size must be the full size times 0.78125 within 2. For example, a window 400 wide at
// full size must be 311 to 314 wide when compact, around 312.5.
TEST(TableClear, WindowsAndBubblesShrinkWithACompactTable) {
    // What each shows at 1280 × 1024, then at 800 × 600: sizes in the ratio of the tables.
    auto sizes = [](QSize screen) {
        Table h(screen);
        MainForm& f = h.f();
        QList<QSize> shown;
        for (PictureBox* button :
             {ControlsOf(f).AnNiu[3], ControlsOf(f).AnNiu[5], ControlsOf(f).AnNiu[6], ControlsOf(f).AnNiu[7]}) {
            // A second click closes the window, so only its own window is counted and the next
            // button starts with none open.
            QTest::mouseClick(button, Qt::LeftButton);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &f && w->isVisible()) shown << w->size();
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // The windows that open under the pointer: the 计分 panel, a player's card.
        for (QWidget* hovered :
             {static_cast<QWidget*>(ControlsOf(f).imgJishu), static_cast<QWidget*>(ControlsOf(f).Tou[1])}) {
            Move(hovered);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &f && w->isVisible()) shown << w->size();
            // Moving to Pic1 takes the hover window down before the next control is hovered, so
            // each pass counts only its own window.
            Move(ControlsOf(f).Pic1);
        }
        h.Dispatch(TurnFrame(8, 2, 8, 0, 10));  // the right player looks: a bubble
        EXPECT_TRUE(ControlsOf(f).Speak[3]->isVisibleTo(ControlsOf(f).Pic1));
        shown << ControlsOf(f).Speak[3]->size();
        return shown;
    };
    // Two separate tables, one per size, so nothing opened on the first can be counted for the
    // second.
    const QList<QSize> full = sizes({1280, 1024}), compact = sizes({800, 600});
    // Exactly seven sizes means each click and hover showed exactly one window; otherwise the
    // pairwise comparison would misalign.
    ASSERT_EQ(full.size(), 7);
    ASSERT_EQ(compact.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(compact[i].width(), full[i].width() * 0.78125, 2) << i;  // the art rounds
        EXPECT_NEAR(compact[i].height(), full[i].height() * 0.78125, 2) << i;
    }
}
