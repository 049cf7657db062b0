/*
 * Tests the table's layout, hover pictures, clicks, rules window, player card, sound, settings,
 * window events, picture tables and painted frame through a Table harness that starts the client
 * on a chosen screen. A Table can be built with PictureLibrary's real art when pixels matter.
 * Input goes in as real Qt events (QTest clicks and keys, sent mouse moves) or as direct calls on
 * the client's parts. Results are read back from control positions, picture ids, window visibility
 * and the fake sound, lobby and desktop records kept by ClientHarness.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ClientHarness.h"
#include "table/ExitWindows.h"
#include "table/InformationWindow.h"
#include "table/MainForm.h"
#include "table/SettingsWindow.h"
#include "table/PictureLibrary.h"
#include "table/RulesWindow.h"
#include "chat/ChatWindows.h"
#include "results/ResultWindows.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

struct Table : ClientHarness {
    // Starts at once on the given screen. Tests that look at real pixels pass a PictureLibrary;
    // the others pass nothing and leave the art to the harness.
    explicit Table(QSize screen = {1280, 1024}, const PictureSource* pictures = nullptr) : ClientHarness(pictures) {
        desktop.screen = screen;
        EXPECT_TRUE(Start());
    }
    MainForm& f() { return client->form(); }
    // The running client's picture-id tables, used to know which id a control should show in each
    // state.
    const PictureTables& t() { return client->pictureTables(); }
};

// A pointer move over a widget, as the window system delivers it (no button held).
void Move(QWidget* w, QPoint at = {3, 3}) {
    // No button is the trigger and none is held, so this is a hover; the local point is mapped to
    // global, because a real move carries both.
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A real double click as the window system delivers it: press, release, double-click, release.
void DoubleClick(QWidget* w) {
    // Qt delivers a double click as press, release, a double-click event in place of the second
    // press, then release; this reproduces that order for the control.
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
    QTest::mouseDClick(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

}  // namespace

// Every listed control must sit at its design position times the layout scale at both sizes. For
// example, AnNiu(0) at 573, 730 becomes 447.65625, 570.3125 at 0.78125.
TEST(Layout, ControlsSitAtTheirDesignPositionsInBothScales) {
    for (QSize screen : {QSize(1280, 1024), QSize(800, 600)}) {
        Table h(screen);
        const double s = h.client->scale().ScaleX;
        const TableControls& f = h.controls();
        const struct {
            const char* what;
            Placement* control;
            double left, top;
        } cases[] = {
            {"Tou(0)", f.Tou[0], 10, 668},
            {"Tou(2)", f.Tou[2], 350, 15},
            {"Nid(0)", f.Nid[0], 181, 700},
            {"Level(3)", f.Level[3], 852, 64},
            {"OK(1)", f.OK[1], 60, 280},
            {"AnNiu(0)", f.AnNiu[0], 573, 730},
            {"AnNiu(4)", f.AnNiu[4], 858, 699},
            {"AnNiu(5)", f.AnNiu[5], 648, 731},
            {"Operation(0)", f.Operation[0], 923, 507},
            {"Operation(8)", f.Operation[8], 910, 468},
            {"Label1", f.StakeLabel[0], 505, 490},
            {"Label4", f.StakeLabel[3], 790, 358},
            {"imgword2", f.imgword2, 640, 675},
            {"Location", f.Location, 760, 668},
            {"bipai(2)", f.bipai[2], 720, 350},
            {"Speak(3)", f.Speak[3], 936, 280},
        };
        for (const auto& c : cases) {
            EXPECT_DOUBLE_EQ(c.control->Left(), c.left * s) << c.what << " at " << s;
            EXPECT_DOUBLE_EQ(c.control->Top(), c.top * s) << c.what << " at " << s;
        }
        EXPECT_DOUBLE_EQ(f.Speak[2]->Top(), 110);  // not scaled
        // Card sizes are rounded after scaling: at 0.78125, 90 × 120 gives 70.3 → 70 and 93.75 →
        // 94, and 80 × 108 gives 62.5 → 63 and 84.375 → 84.
        EXPECT_EQ(f.cardImage[0][0]->size(), QSize(qRound(90 * s), qRound(120 * s)));
        EXPECT_EQ(f.cardImage[1][2]->size(), QSize(qRound(80 * s), qRound(108 * s)));
        for (int k = 0; k < 9; ++k) {
            EXPECT_FALSE(f.Operation[k]->isEnabled());
            // While disabled, Operation(k) shows entry 3k + 1 of ActionButtonPictures, for example
            // entry 7 for Operation(2), so the entries step by three per button.
            EXPECT_EQ(f.Operation[k]->PictureId(), h.t().ActionButtonPictures[3 * k + 1]);
        }
        EXPECT_EQ(f.AnNiu[2]->PictureId(), h.t().ToolbarPictures[4]);
        EXPECT_TRUE(h.client->toolbar().ToolbarUsed[2]);
    }
}

// In these cases a lit button n shows entry 2n + 3 and a plain one 2n + 2: 9 and 8 for AnNiu[3],
// 13 and 12 for AnNiu[5]. Only TableMouseMove puts lit buttons back.
TEST(Hover, ToolbarButtonsLightUpUntilThePointerReachesTheTable) {
    Table h;
    const auto& tb = h.t().ToolbarPictures;
    h.client->hover().OnToolbarHover(3);
    EXPECT_EQ(h.controls().AnNiu[3]->PictureId(), tb[9]);
    h.client->hover().OnToolbarHover(5);  // another button lights without restoring the first
    EXPECT_EQ(h.controls().AnNiu[3]->PictureId(), tb[9]);
    EXPECT_EQ(h.controls().AnNiu[5]->PictureId(), tb[13]);
    // TableMouseMove restores every lit button at once, not just the last one hovered.
    h.client->hover().TableMouseMove(false);
    EXPECT_EQ(h.controls().AnNiu[3]->PictureId(), tb[8]);
    EXPECT_EQ(h.controls().AnNiu[5]->PictureId(), tb[12]);
    // The start button: "start" from the table before any hand, "continue" from the bottom bar.
    h.client->hover().OnToolbarHover(2);
    EXPECT_EQ(h.controls().AnNiu[2]->PictureId(), tb[5]);
    h.client->hover().TableMouseMove(false);
    EXPECT_EQ(h.controls().AnNiu[2]->PictureId(), tb[4]);
    h.client->hover().OnToolbarHover(2);
    // With true, the start button goes to entry 6 instead of entry 4 when put back.
    h.client->hover().TableMouseMove(true);
    EXPECT_EQ(h.controls().AnNiu[2]->PictureId(), tb[6]);
}

// The same lighting through real events: a move over AnNiu[3] lights it, and a move over Pic1 has
// the effect of TableMouseMove.
TEST(Hover, RealPointerMovesLightAButtonAndTheTablePutsItBack) {
    Table h;
    auto move = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    const auto& tb = h.t().ToolbarPictures;
    move(h.controls().AnNiu[3]);  // the move must not also reach the table behind the button
    EXPECT_EQ(h.controls().AnNiu[3]->PictureId(), tb[9]);
    move(h.controls().Pic1);
    EXPECT_EQ(h.controls().AnNiu[3]->PictureId(), tb[8]);
}

// Each picture control must open its window on a real double click and keep it open. The double
// click counts as one click, not two that would open and then shut the window. One more plain
// click closes it.
TEST(Clicks, ADoubleClickOnAPictureControlIsOneClick) {
    // Each window opens with the double click and stays open.
    Table h;
    const struct {
        const char* what;
        PictureBox* control;
        std::function<bool()> open;
    } cases[] = {
        {"聊天", h.controls().AnNiu[1], [&] { return h.client->chatPanels().Talk().isVisible(); }},
        {"Lbchat", h.controls().Lbchat, [&] { return h.client->chatPanels().Talk().isVisible(); }},
        {"设置", h.controls().AnNiu[3], [&] { return h.client->soundSettings().VosSet().isVisible(); }},
        {"战绩", h.controls().AnNiu[5], [&] { return h.client->records().Score().isVisible(); }},
        {"历史", h.controls().AnNiu[6], [&] { return h.client->records().Hero().isVisible(); }},
        {"退出", h.controls().AnNiu[8], [&] { return h.client->exitWindows().frmExit().isVisible(); }},
        {"短语1", h.controls().imgword1, [&] { return h.client->chatPanels().huifu().isVisible(); }},
    };
    for (const auto& c : cases) {
        DoubleClick(c.control);
        EXPECT_TRUE(c.open()) << c.what;
        QTest::mouseClick(c.control, Qt::LeftButton);  // one more click shuts it
        EXPECT_FALSE(c.open()) << c.what;
    }
    // A release outside the control is no click; a right click is none either.
    QTest::mousePress(h.controls().AnNiu[3], Qt::LeftButton);
    // (-5, -5) is local to AnNiu[3], so the release falls above and to the left of the control.
    QTest::mouseRelease(h.controls().AnNiu[3], Qt::LeftButton, {}, QPoint(-5, -5));
    QTest::mouseClick(h.controls().AnNiu[3], Qt::RightButton);
    EXPECT_FALSE(h.client->soundSettings().VosSet().isVisible());
}

// After login, each of five toolbar buttons opens exactly one top-level window besides the table,
// titled with the button's name. The second click closes it, so the next button is checked alone.
TEST(Clicks, EachToolbarButtonOpensAWindowOfItsOwnName) {
    Table h;
    h.LogIn();
    const struct {
        const char* name;
        PictureBox* button;
    } cases[] = {{"设置", h.controls().AnNiu[3]},
                 {"战绩", h.controls().AnNiu[5]},
                 {"历史", h.controls().AnNiu[6]},
                 {"规则", h.controls().AnNiu[7]},
                 {"退出", h.controls().AnNiu[8]}};
    for (const auto& c : cases) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        QStringList opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &h.f() && w->isVisible()) opened << w->windowTitle();
        EXPECT_EQ(opened, QStringList{QString::fromUtf8(c.name)}) << c.name;
        QTest::mouseClick(c.button, Qt::LeftButton);
    }
}

// With the real art and at both sizes, the rules window opens from AnNiu[7] and names each listed
// term. It holds card images as document resources and fits on the screen, and a second click
// closes it.
TEST(Rules, TheRulesOpenInTheGameWithTheCardsDrawnAndNoNetwork) {
    PictureLibrary pictures;
    for (QSize screen : {QSize(1280, 1024), QSize(800, 600)}) {
        Table h(screen, &pictures);
        QTest::mouseClick(h.controls().AnNiu[7], Qt::LeftButton);
        RulesWindow& w = h.client->toolbarKeys().Rules();
        ASSERT_TRUE(w.isVisible());
        EXPECT_TRUE(h.desktop.opened.isEmpty());  // no web address, no browser
        const QString text = w.Text->toPlainText();
        for (const char* part :
             {"一局怎么玩", "豹子", "顺金", "金花", "顺子", "对子", "单张", "放弃", "比牌", "继续", "退出"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
        // Each hand is drawn with card pictures (a three of aces among them).
        const QImage ace = w.Text->document()
                               ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("card:%1").arg(14 + 48)))
                               .value<QImage>();
        EXPECT_FALSE(ace.isNull());
        // The frame geometry must lie within the screen rect from (0, 0), so the border and title
        // bar are on screen too.
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(w.frameGeometry())) << screen.width();
        QTest::mouseClick(h.controls().AnNiu[7], Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
}

// For positions 1 to 3, the give-up and look bubble art is cut to its drawn part and placed at
// Speak[p]'s position. That part must fit in Pic1's rect at both sizes.
TEST(Layout, EverySpeechBubbleIsSeenWholeOnTheTable) {
    PictureLibrary pictures;
    for (QSize screen : {QSize(1280, 1024), QSize(800, 600)}) {
        Table h(screen, &pictures);
        const TableControls& f = h.controls();
        const PictureTables& t = h.client->pictureTables();
        for (int p = 1; p <= 3; ++p)
            for (int id : {t.GiveUpBubblePictures[p - 1], t.LookBubblePictures[p - 1]}) {
                // The bubble's drawn part (what is not transparent), where the table puts it.
                const QImage art = pictures.Picture(id).toImage().convertToFormat(QImage::Format_ARGB32);
                QRect drawn;
                for (int y = 0; y < art.height(); ++y)
                    for (int x = 0; x < art.width(); ++x)
                        if (qAlpha(art.pixel(x, y)) > 0) drawn |= QRect(x, y, 1, 1);
                // Speak[p]'s position is taken as the art's origin, so the box is compared in the
                // bubble's parent coordinates.
                const QRect onTable = drawn.translated(f.Speak[p]->pos());
                EXPECT_TRUE(f.Pic1->rect().contains(onTable))
                    << "bubble " << id << " of position " << p << " at " << screen.width();
            }
    }
}

// Hovering phrase button 0 and then 1 leaves both lit (508 and 509), since the second does not
// restore the first. Hovering the strip puts both back to 506 and 507.
TEST(Hover, QuickPhraseButtons) {
    Table h;
    h.client->hover().OnPhraseHover(0);
    h.client->hover().OnPhraseHover(1);
    EXPECT_EQ(h.controls().imgword1->PictureId(), 508);
    EXPECT_EQ(h.controls().imgword2->PictureId(), 509);
    h.client->hover().OnPhraseStripHover();
    EXPECT_EQ(h.controls().imgword1->PictureId(), 506);
    EXPECT_EQ(h.controls().imgword2->PictureId(), 507);
}

// A seated player's card fills from Seats and Profiles. It appears a third across and 11% down
// Pic1 for a non-local seat, and at the left edge and 42% down for seat 0. While shown it is not
// refilled, and only TableMouseMove hides it.
TEST(PlayerCard, ShowsASeatedPlayerAndStaysUntilTheTableIsCrossed) {
    Table h;
    // Moving the form makes the expected position depend on mapToGlobal rather than on the window
    // being at the origin.
    h.f().move(100, 50);
    TableState& s = h.client->state();
    s.Seats[2].AccountName = "bob";
    s.Profiles[2].NickName = QString::fromUtf8("小明");
    s.Profiles[2].IsMale = 1;
    s.Profiles[2].Points = 1234;
    s.Profiles[2].Wins = 7;
    s.Seats[0].AccountName = "me";
    s.Profiles[0].NickName = "Me";
    h.client->playerCard().ShowPlayerInfo(1, false);  // an empty seat shows nothing
    EXPECT_FALSE(h.client->playerCard().Information().isVisible());
    h.client->playerCard().ShowPlayerInfo(2, false);
    InformationWindow& card = h.client->playerCard().Information();
    ASSERT_TRUE(card.isVisible());
    EXPECT_EQ(card.Inf[0]->Caption(), QString::fromUtf8("小明"));
    EXPECT_EQ(card.Inf[1]->Caption(), QString::fromUtf8("男"));
    EXPECT_EQ(card.Inf[3]->Caption(), "1234");
    EXPECT_EQ(card.Inf[7]->Caption(), "7");
    EXPECT_EQ(card.Label[2]->Caption(), QString::fromUtf8("所 在 地"));
    const QPoint table = h.f().mapToGlobal(h.controls().Pic1->pos());
    // With the framed 1280 × 1024 table, Pic1 is 1024 × 768, so x is the table's global x + 341
    // and y is + 84, since 0.11 × 768 = 84.48 is truncated.
    EXPECT_EQ(card.pos().x(), table.x() + h.controls().Pic1->width() / 3);
    EXPECT_EQ(card.pos().y(), table.y() + static_cast<int>(0.11 * h.controls().Pic1->height()));
    EXPECT_EQ(card.width(), card.MinimumWidth());
    h.client->playerCard().ShowPlayerInfo(0, false);  // visible: not refilled
    EXPECT_EQ(card.Inf[0]->Caption(), QString::fromUtf8("小明"));
    // Hiding the card first lets the next ShowPlayerInfo refill it for seat 0.
    h.client->hover().TableMouseMove(false);
    EXPECT_FALSE(card.isVisible());
    h.client->playerCard().ShowPlayerInfo(0, false);  // the local card: left edge, lower
    EXPECT_EQ(card.Inf[0]->Caption(), "Me");
    EXPECT_EQ(card.pos().x(), table.x());
    // 0.42 × 768 = 322.56 is truncated to 322 below the table's global top.
    EXPECT_EQ(card.pos().y(), table.y() + static_cast<int>(0.42 * h.controls().Pic1->height()));
    // A long nickname widens the card instead of being cut.
    h.client->hover().TableMouseMove(false);
    // A nickname too long for the minimum width widens the card so Inf[0] still ends inside it.
    s.Profiles[2].NickName = QString::fromUtf8("一个名字非常非常长的玩家");
    h.client->playerCard().ShowPlayerInfo(2, false);
    EXPECT_GT(card.width(), card.MinimumWidth());
    EXPECT_LT(card.Inf[0]->geometry().right(), card.width());
}

// Start plays the looping music from the common music folder at volume 0. Each effect replaces the
// current sound on the one channel and plays once from the common svk folder. With SoundOn false,
// PlayEffect adds nothing.
TEST(Sound, MusicAtStartThenEffectsOnTheOneChannel) {
    Table h;
    ASSERT_FALSE(h.sound.played.empty());
    EXPECT_TRUE(h.sound.played[0].path.endsWith("/../common/music/majiang.wav"));
    EXPECT_TRUE(h.sound.played[0].looping);
    EXPECT_EQ(h.sound.volume, 0);  // full volume
    h.client->sound().PlayEffect("button.wav");
    h.client->sound().PlayEffect("coin_click.wav");
    EXPECT_EQ(h.sound.current.section('/', -1), "coin_click.wav");
    EXPECT_TRUE(h.sound.played.back().path.endsWith("/../common/svk/coin_click.wav"));
    EXPECT_FALSE(h.sound.played.back().looping);
    h.client->sound().SoundOn = false;
    h.client->sound().PlayEffect("button.wav");
    // The last played name is still the previous effect, so the effect after switching off was
    // never played.
    EXPECT_EQ(h.sound.Names().back(), "coin_click.wav");
}

// Without a sound device, Start turns SoundOn off and plays nothing, not even the music.
TEST(Sound, WithoutADeviceEffectsSwitchOff) {
    ClientHarness h;
    h.sound.present = false;
    ASSERT_TRUE(h.Start());
    EXPECT_FALSE(h.client->sound().SoundOn);
    EXPECT_TRUE(h.sound.played.empty());
}

// With TurnSeconds at 7 and the clock armed now, the first second leaves a silent count of 6, and
// the next reaches 5 with tishi.wav, so ticking starts below 6.
TEST(Sound, CountdownTicksBelowSix) {
    Table h;
    h.LogIn();
    TableState& s = h.client->state();
    s.TurnSeconds = 7;
    // TurnClockLast is set to the loop's current time so the first tick falls one full second
    // later.
    h.client->pumpState().TurnClockLast = h.loop.Now();
    h.client->transport().Slots.TurnClock.Arm();
    // The start-up music is cleared so only tick sounds are counted.
    h.sound.played.clear();
    ASSERT_TRUE(h.Run(1.0));
    EXPECT_TRUE(h.sound.played.empty());  // 6
    ASSERT_TRUE(h.Run(1.0));
    EXPECT_EQ(h.sound.Names(), QStringList{"tishi.wav"});  // 5
}

// In these calls option 2 toggles SoundOn, option 0 toggles MusicOn, and option 3 sets
// AltBackground in the full layout. SettingsAccept keeps the changes and closes the window.
TEST(Settings, OptionsApplyAtOnceAndCancelUndoesThem) {
    Table h;
    Sound& snd = h.client->sound();
    h.client->soundSettings().ToggleSettings();
    SettingsWindow& w = h.client->soundSettings().VosSet();
    EXPECT_TRUE(w.isVisible());
    // Music off, then on again even with effects off.
    h.client->soundSettings().OnSettingsOption(2);
    EXPECT_FALSE(snd.SoundOn);
    h.client->soundSettings().OnSettingsOption(0);
    EXPECT_FALSE(snd.MusicOn);
    h.sound.played.clear();
    // Turning music back on restarts majiang.wav even though effects are off.
    h.client->soundSettings().OnSettingsOption(0);
    EXPECT_TRUE(snd.MusicOn);
    EXPECT_EQ(h.sound.Names(), QStringList{"majiang.wav"});
    h.client->soundSettings().SettingsAccept();
    EXPECT_FALSE(w.isVisible());
    // Two clicks on effects, then cancel: as before the window opened.
    h.client->soundSettings().ToggleSettings();
    h.client->soundSettings().OnSettingsOption(2);
    h.client->soundSettings().OnSettingsOption(2);
    h.client->soundSettings().OnSettingsOption(1);
    // Cancel leaves SoundOn off, as it was accepted before this opening, and SpareOption true.
    h.client->soundSettings().SettingsCancel();
    EXPECT_FALSE(snd.SoundOn);
    EXPECT_TRUE(snd.SpareOption);
    // The background switches only in the full layout.
    h.client->soundSettings().OnSettingsOption(3);
    EXPECT_TRUE(snd.AltBackground);
    // A second table at 800 × 600 has the compact layout, where option 3 leaves AltBackground
    // false.
    Table compact({800, 600});
    compact.client->soundSettings().OnSettingsOption(3);
    EXPECT_FALSE(compact.client->sound().AltBackground);
}

// Each opening reads the switches afresh: SoundOn turned off while the window was shut makes
// Command2[2] show entry 4 on the next opening, while Command2[0] for music stays on entry 5.
TEST(Settings, OpeningShowsTheSwitchesAsTheyAreNow) {
    Table h;
    QTest::mouseClick(h.controls().AnNiu[3], Qt::LeftButton);
    SettingsWindow& w = h.client->soundSettings().VosSet();
    const int on = h.t().DialogButtonPictures[5], off = h.t().DialogButtonPictures[4];
    EXPECT_EQ(w.Command2[2]->PictureId(), on);
    QTest::mouseClick(h.controls().AnNiu[3], Qt::LeftButton);
    h.client->sound().SoundOn = false;  // the sound device failed meanwhile
    QTest::mouseClick(h.controls().AnNiu[3], Qt::LeftButton);
    EXPECT_EQ(w.Command2[2]->PictureId(), off);
    EXPECT_EQ(w.Command2[0]->PictureId(), on);
}

TEST(Settings, TheChangedMarksGoWhenTheWindowClosesAnyWay) {
    // Effects off, the window closed without 确定 or 取消, opened again, 取消 without a change:
    // effects stay off, whichever way it was closed.
    const struct {
        const char* how;
        std::function<void(Table&)> close;
    } cases[] = {
        {"the settings button", [](Table& h) { QTest::mouseClick(h.controls().AnNiu[3], Qt::LeftButton); }},
        {"F1", [](Table& h) { QTest::keyClick(h.controls().Pic1, Qt::Key_F1); }},
        {"the window's close button", [](Table& h) { h.client->soundSettings().VosSet().close(); }},
    };
    // Each case uses a fresh table: effects are clicked off, the window is closed the given way,
    // reopened and cancelled. SoundOn must stay off, so cancel restores the state at the latest
    // opening, not at the first.
    for (const auto& c : cases) {
        Table h;
        QTest::mouseClick(h.controls().AnNiu[3], Qt::LeftButton);
        SettingsWindow& w = h.client->soundSettings().VosSet();
        ASSERT_TRUE(w.isVisible()) << c.how;
        QTest::mouseClick(w.Command2[2], Qt::LeftButton);
        EXPECT_FALSE(h.client->sound().SoundOn) << c.how;
        c.close(h);
        EXPECT_FALSE(w.isVisible()) << c.how;
        // showNormal undoes the minimising the F1 case causes, so the settings button can be
        // clicked again.
        h.f().showNormal();
        QTest::mouseClick(h.controls().AnNiu[3], Qt::LeftButton);
        ASSERT_TRUE(w.isVisible()) << c.how;
        QTest::mouseClick(w.Command1[1], Qt::LeftButton);  // 取消
        EXPECT_FALSE(h.client->sound().SoundOn) << c.how;
        EXPECT_FALSE(w.isVisible()) << c.how;
    }
}

TEST(WindowEvents, MinimisingStopsTheSoundWhateverTheSwitches) {
    Table h;
    h.client->sound().SoundOn = false;  // effects off, the music on
    ASSERT_FALSE(h.sound.current.isEmpty());
    QTest::keyClick(h.controls().Pic1, Qt::Key_F1);  // the boss key minimises
    EXPECT_TRUE(h.f().isMinimized());
    // The current sound is cleared even though MusicOn was still on.
    EXPECT_TRUE(h.sound.current.isEmpty());
}

// Reactivating the window must hand the keys to the Chat line edit: keys sent to the window handle
// must end up in Chat although Pic1 had focus.
TEST(WindowEvents, ActivationGivesTheChatBoxTheKeys) {
    Table h;
    h.controls().Pic1->setFocus();
    // The window is deactivated first, so making it active again is a real change of active
    // window.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&h.f());
    ASSERT_TRUE(h.f().isActiveWindow());
    for (char c : {'h', 'i'}) QTest::keyClick(h.f().windowHandle(), c);  // routed as the system routes keys
    EXPECT_EQ(h.controls().Chat->text(), "hi");
}

// For both the close and the minimise box, a hover shows state 1 and a press shows state 2. A
// release outside returns to 1, and a move over the caption strip at (200, 5) gives 0. The
// pictures come from ChromeButtonPicture and are compared as images.
TEST(Frame, TitleBarButtonsShowPressedAndHoverPictures) {
    Table h;
    for (bool close : {true, false}) {
        PictureBox* b = close ? h.controls().ImgClose : h.controls().ImgMin;
        auto shows = [&](int state) {
            return b->pixmap().toImage() == h.f().ChromeButtonPicture(close, state).toImage();
        };
        ASSERT_TRUE(b->isVisible());
        Move(b);
        EXPECT_TRUE(shows(1)) << close;
        QTest::mousePress(b, Qt::LeftButton);
        EXPECT_TRUE(shows(2)) << close;
        // Released elsewhere: the hover picture stays until the pointer crosses the frame.
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-30, 5));
        EXPECT_TRUE(shows(1)) << close;
        Move(&h.f(), {200, 5});  // the caption strip
        EXPECT_TRUE(shows(0)) << close;
    }
    EXPECT_FALSE(h.client->exitWindows().frmExit().isVisible());  // no release on the button: no click
}

// F1 starts the boss key: CountdownReload becomes 0, the form minimises and the lobby gets one
// kScMinimize. Restoring ends the boss key, sets CountdownReload to 10 and posts a second
// kScMinimize. With lobbyPresent false, a restore ends the program, which Call reports as false.
TEST(WindowEvents, RestoreMinimisesTheLobbyAndEndsTheBossKey) {
    Table h;
    // Cleared so only codes posted by this test are counted.
    h.lobby.posted.clear();
    h.client->toolbarKeys().OnTableKey(Qt::Key_F1);
    EXPECT_TRUE(h.client->bossKey().Active());
    EXPECT_EQ(h.client->state().CountdownReload, 0);
    EXPECT_TRUE(h.f().isMinimized());
    EXPECT_EQ(h.lobby.Codes(), std::vector<uint32_t>{kScMinimize});
    h.f().showNormal();
    EXPECT_FALSE(h.client->bossKey().Active());
    EXPECT_EQ(h.client->state().CountdownReload, 10);
    EXPECT_EQ(h.lobby.Codes(), (std::vector<uint32_t>{kScMinimize, kScMinimize}));
    h.lobby.lobbyPresent = false;  // restored with the lobby gone: the program ends
    h.f().showMinimized();
    EXPECT_FALSE(h.Call([&] { h.f().showNormal(); }));
}

// The same key opens the exit window and then shuts it.
TEST(WindowEvents, EscapeTogglesTheExitWindow) {
    Table h;
    h.client->toolbarKeys().OnTableKey(Qt::Key_Escape);
    EXPECT_TRUE(h.client->exitWindows().frmExit().isVisible());
    h.client->toolbarKeys().OnTableKey(Qt::Key_Escape);
    EXPECT_FALSE(h.client->exitWindows().frmExit().isVisible());
}

// A card index is 16 × row + value; for example, 16 × 3 + 14 = 62. In these cases the large set
// uses the index as the id. The small set has its own ids, such as 340 for 62. Index 18 is 18 in
// both sets, while 16 and 17 become 353 and 354 in the small set.
TEST(Pictures, CardFormulaInBothSets) {
    const PictureTables large = BuildPictureTables(DisplayMode::Large);
    const PictureTables small = BuildPictureTables(DisplayMode::Small);
    const struct {
        int index, large, small;
    } cases[] = {{16 * 3 + 14, 62, 340},  // ace of spades
                 {16 * 2 + 15, 47, 328},  // two of hearts
                 {16 * 0 + 15, 15, 302},  // two of diamonds
                 {16 * 1 + 3, 19, 316},   // three of clubs
                 {18, 18, 18},            // the back
                 {16, 16, 353},          {17, 17, 354}};
    for (const auto& c : cases) {
        EXPECT_EQ(large.CardPictures[c.index], c.large) << c.index;
        EXPECT_EQ(small.CardPictures[c.index], c.small) << c.index;
    }
    EXPECT_EQ(large.CardPictures[0], 0);  // no card there
    EXPECT_EQ(small.ToolbarPictures[1], 151);
    EXPECT_EQ(small.ToolbarPictures[19], 300);
    // Entry 19 of chip row 4 in the small set is 621 + 160 + 19 = 800.
    EXPECT_EQ(small.ChipFrames[4][19], 621 + 160 + 19);
}

// SetPicture with an id the source has no pixmap for keeps the current pixmap, and the equal
// cacheKey shows it is the very pixmap set before.
TEST(Pictures, AMissingPictureLeavesTheControlAsItWas) {
    // Returns a 10 × 10 red pixmap for id 7 and a null pixmap for any other id.
    struct OnlyOne : PictureSource {
        QPixmap Picture(int id) const override {
            if (id != 7) return {};
            QPixmap p(10, 10);
            p.fill(Qt::red);
            return p;
        }
    } source;
    LayoutScale scale;
    PictureBox box(nullptr, &source, &scale);
    box.SetPicture(7);
    const qint64 shown = box.pixmap().cacheKey();
    box.SetPicture(8);
    EXPECT_EQ(box.pixmap().cacheKey(), shown);
}

// FramePieces maps a window size to painted regions at 15 twips per pixel: 1040 × 796 is 15600 ×
// 11940. That gives an 8-pixel border on the left, right and bottom and a 20-pixel top, around a
// 1024 × 768 centre where Pic1 sits.
TEST(Frame, PaintedRegionsFollowTheWindowSize) {
    const auto pieces = MainForm::FramePieces({1040, 796});  // 15600 x 11940 twips
    EXPECT_EQ(pieces[1].target, QRect(8, 0, 1024, 20));      // top edge: at 120, 15360 wide
    EXPECT_EQ(pieces[3].target, QRect(0, 20, 8, 768));       // sides: at 300, 11520 high
    EXPECT_EQ(pieces[4].target, QRect(1032, 20, 8, 768));
    EXPECT_EQ(pieces[7].target, QRect(1032, 788, 8, 8));
    Table framed;
    EXPECT_TRUE(framed.f().IsFramed());
    EXPECT_EQ(framed.controls().Pic1->geometry(), QRect(8, 20, 1024, 768));
    // A 1024 × 768 screen gives an unframed table whose Pic1 fills the window from the origin.
    Table full({1024, 768});
    EXPECT_FALSE(full.f().IsFramed());
    EXPECT_EQ(full.controls().Pic1->geometry(), QRect(0, 0, 1024, 768));
}

// At each size the minimise and close boxes must be visible, inside the form and on top at their
// centres. Clicking close opens frmExit, and clicking minimise minimises the form.
TEST(Frame, ATableThatFillsTheScreenCanStillBeMinimisedAndLeftByTheMouse) {
    for (QSize screen : {QSize(800, 600), QSize(1024, 768), QSize(1280, 1024)}) {
        Table h(screen);
        MainForm& f = h.f();
        for (PictureBox* b : {ControlsOf(f).ImgMin, ControlsOf(f).ImgClose}) {
            ASSERT_TRUE(b->isVisible()) << screen.width();
            EXPECT_TRUE(f.rect().contains(b->geometry())) << screen.width();
            // In front of the table: the point under the button's middle is the button.
            EXPECT_EQ(f.childAt(b->geometry().center()), b) << screen.width();
        }
        QTest::mouseClick(ControlsOf(f).ImgClose, Qt::LeftButton);
        EXPECT_TRUE(h.client->exitWindows().frmExit().isVisible()) << screen.width();
        QTest::mouseClick(ControlsOf(f).ImgMin, Qt::LeftButton);
        EXPECT_TRUE(f.isMinimized()) << screen.width();
    }
}

// Unframed tables at 800 × 600 and 1024 × 768 move by a drag on the felt. A press that moves by
// one pixel still counts as a click and leaves the table where it was.
TEST(Frame, ATableThatFillsTheScreenMovesByADragOnTheFelt) {
    for (QSize screen : {QSize(800, 600), QSize(1024, 768)}) {
        Table h(screen);
        MainForm& f = h.f();
        // Shown and exposed, so pos and childAt reflect a real window on screen.
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        const QPoint felt(f.width() / 4, f.height() / 4);  // between the players
        // The quarter point must be Pic1 itself, or the drag would land on another control.
        ASSERT_EQ(f.childAt(felt), ControlsOf(f).Pic1) << screen.width();
        auto drag = [&](QPoint to) {  // the pointer moves with the button held
            // NoButton as trigger with LeftButton held makes a move during a drag.
            QMouseEvent e(QEvent::MouseMove, QPointF(to), ControlsOf(f).Pic1->mapToGlobal(QPointF(to)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ControlsOf(f).Pic1, &e);
        };
        const QPoint before = f.pos();
        // A click, or a press that barely moves, is a click: the table stays.
        QTest::mousePress(ControlsOf(f).Pic1, Qt::LeftButton, {}, felt);
        drag(felt + QPoint(1, 1));
        QTest::mouseRelease(ControlsOf(f).Pic1, Qt::LeftButton, {}, felt + QPoint(1, 1));
        EXPECT_EQ(f.pos(), before) << screen.width();
        // A drag moves it with the pointer.
        QTest::mousePress(ControlsOf(f).Pic1, Qt::LeftButton, {}, felt);
        drag(felt + QPoint(40, 30));
        QTest::mouseRelease(ControlsOf(f).Pic1, Qt::LeftButton, {}, felt + QPoint(40, 30));
        // The table moves by exactly the pointer's 40, 30.
        EXPECT_EQ(f.pos(), before + QPoint(40, 30)) << screen.width();
    }
    // A framed table moves by its title bar only.
    Table framed({1280, 1024});
    // The framed table gets the same 40, 30 drag on the felt and must not move.
    MainForm& f = framed.f();
    const QPoint before = f.pos();
    QTest::mousePress(ControlsOf(f).Pic1, Qt::LeftButton, {}, {300, 200});
    QMouseEvent e(QEvent::MouseMove, QPointF(340, 230), ControlsOf(f).Pic1->mapToGlobal(QPointF(340, 230)),
                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ControlsOf(f).Pic1, &e);
    QTest::mouseRelease(ControlsOf(f).Pic1, Qt::LeftButton, {}, {340, 230});
    EXPECT_EQ(f.pos(), before);
}

// With a musicbox window present, the lobby gets code 1135 and nothing starts. Without
// plugin/music.exe, one box appears and then a page opens. With the file present, the player
// starts from two levels above the game folder with one '$'-joined argument that begins with the
// account.
TEST(MusicPlayer, PostsToItsWindowOrStartsItOrSaysWhatIsMissing) {
    {
        Table h;
        h.lobby.otherWindows << "musicbox";
        h.lobby.posted.clear();
        h.client->musicPlayer().LaunchMusicPlayer();
        EXPECT_EQ(h.lobby.Codes(), std::vector<uint32_t>{1135});
        EXPECT_TRUE(h.desktop.started.isEmpty());
    }
    // A temporary root holds games/svk and plugin, so ../../plugin from the game folder resolves
    // inside it.
    QTemporaryDir root;
    QDir(root.path()).mkpath("games/svk");
    QDir(root.path()).mkpath("plugin");
    {
        Table h;
        h.desktop.folder = root.path() + "/games/svk";
        // The box is answered Ok, and only then is the page opened.
        h.desktop.answer = MessageResult::Ok;
        h.client->musicPlayer().LaunchMusicPlayer();  // not installed: the message, then the page
        ASSERT_EQ(h.desktop.boxes.size(), 1u);
        EXPECT_EQ(h.desktop.boxes[0].second, QString::fromUtf8("Morvel山庄提示"));
        EXPECT_EQ(h.desktop.opened, QStringList{"http://www.morvel.com/magic.php"});
    }
    // Creating the file, even empty, is what moves the launch from the page case to the start
    // case.
    QFile exe(root.path() + "/plugin/music.exe");
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    {
        Table h;
        h.desktop.folder = root.path() + "/games/svk";
        h.client->state().Profiles[0].Account = "alice";
        h.client->musicPlayer().LaunchMusicPlayer();
        ASSERT_EQ(h.desktop.started.size(), 1);
        EXPECT_TRUE(h.desktop.started[0].endsWith("/games/svk/../../plugin/music.exe"));
        EXPECT_EQ(h.desktop.startedArguments, QStringList{"alice$$www.morvel.com$"});
    }
}
