/*
 * Checks how four result frames settle a hand: bills, totals, labels, coins, levels, sounds, the
 * countdown and the event-log line. It also covers the statistics file that records each game and
 * the score, hero and hover windows that read it back. AtTable logs in, seats four players at
 * 50000 coins each and forces the Playing phase, so tests can dispatch result frames directly.
 * Settlement happens only once every seat has a result. The file is written per game under
 * "juNum:<n>" keys, reloaded by LoadGameRecord and deleted on LeaveToLobby.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "ClientHarness.h"
#include "results/ResultWindows.h"
#include "session/core/IniFile.h"
#include "table/MainForm.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// Local seat 1 at position 0; seats 2, 4, 8 at positions 1, 2, 3.
struct AtTable : ClientHarness {
    AtTable() {
        EXPECT_TRUE(Start());
        LogIn();
        // Seat bits 1, 2, 4 and 8 join in that order, and the frames carry local seat 1, so seat 1
        // takes position 0.
        const uint8_t seats[4] = {1, 2, 4, 8};
        for (int i = 0; i < 4; ++i)
            client->DispatchFrame(
                UserInfoFrame(1, {seats[i], QStringLiteral("a%1").arg(i), QStringLiteral("N%1").arg(i), "m1", "t",
                                  QString::fromUtf8("童生"), 50000}));
        // The phase is forced to Playing, since no start sequence is run and result frames are
        // settled only during play.
        client->state().Phase = TablePhase::Playing;
    }
    void Settle(std::array<PacketFrame, 4> rows) {
        // Frames are dispatched in the order given, and settlement happens when the last of the
        // four arrives.
        for (auto& r : rows) client->DispatchFrame(r);
    }
    // The local player wins 200 gross, 194 final; the others lose.
    void StandardGame(uint64_t localFinal = 194) {
        // The final 194 is the gross 200 less the 3% tax, because 200 × 0.97 = 194. The trailing
        // values are levels: 5 for the winner, and 0 and 41 for two losers, which leave their
        // level labels unchanged.
        Settle({ResultFrame(1, true, 200, localFinal, 5), ResultFrame(2, false, 100, 100, 3),
                ResultFrame(4, false, 0, 0, 0), ResultFrame(8, false, 100, 100, 41)});
    }
    ScoreWindow& score() { return client->records().Score(); }
    HeroWindow& hero() { return client->records().Hero(); }
};

}  // namespace

TEST(Settlement, NothingUntilTheFourthFrame) {
    AtTable h;
    h.client->DispatchFrame(ResultFrame(1, true, 200, 194, 5));
    h.client->DispatchFrame(ResultFrame(2, false, 100, 100, 3));
    h.client->DispatchFrame(ResultFrame(4, false, 0, 0, 0));
    EXPECT_EQ(h.score().State[0]->count(), 0);
    EXPECT_TRUE(h.client->state().Playing());
    h.client->DispatchFrame(ResultFrame(8, false, 100, 100, 41));
    EXPECT_FALSE(h.client->state().Playing());
    EXPECT_EQ(h.client->settlement().GameCount, 1);
}

// Leaving between result frames must drop the partial hand, so the results already stored do not
// settle the next table early.
TEST(Settlement, AGameLeftHalfSettledDoesNotCountAtTheNextTable) {
    AtTable h;
    // The table is left after two of the four result frames.
    h.client->DispatchFrame(ResultFrame(1, true, 200, 194, 5));
    h.client->DispatchFrame(ResultFrame(2, false, 100, 100, 3));
    // kLobbyExit is expected to leave the table without ending the program.
    h.lobby.SendToClient(kLobbyExit);
    ASSERT_FALSE(h.desktop.ended);
    // Sent to another table, where the local player sits at seat 4.
    h.lobby.SendToClient(kLobbyReconnect);
    h.LogIn();
    ASSERT_TRUE(h.client->session().LoginAccepted);
    const uint8_t seats[4] = {4, 8, 1, 2};
    for (int i = 0; i < 4; ++i)
        h.client->DispatchFrame(UserInfoFrame(4, {seats[i], QStringLiteral("b%1").arg(i), QStringLiteral("M%1").arg(i),
                                                  "m1", "t", QString::fromUtf8("童生"), 50000}));
    h.client->state().Phase = TablePhase::Playing;
    h.client->DispatchFrame(ResultFrame(4, true, 200, 194, 5));
    h.client->DispatchFrame(ResultFrame(8, false, 100, 100, 3));
    h.client->DispatchFrame(ResultFrame(1, false, 0, 0, 0));
    // If the two results kept from the old table still counted, the third frame here would
    // complete a set of four.
    EXPECT_TRUE(h.client->state().Playing()) << "settled on the third frame";
    EXPECT_EQ(h.client->settlement().GameCount, 0);
    h.client->DispatchFrame(ResultFrame(2, false, 100, 100, 41));
    EXPECT_FALSE(h.client->state().Playing());
    EXPECT_EQ(h.client->settlement().GameCount, 1);
    // This table's winner is the local player, and each seat has one result.
    EXPECT_EQ(h.controls().Cash[0]->Caption(), QString::fromUtf8("50194金币"));
    EXPECT_EQ(h.client->state().Profiles[0].Wins + h.client->state().Profiles[0].Losses, 1);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(h.score().State[p + 4]->count(), 1) << "position " << p;
}

TEST(Settlement, BillsTotalsLabelsAndLevels) {
    AtTable h;
    h.sound.played.clear();
    // The sound list is emptied first, so only the settlement's own sound is compared.
    h.StandardGame();
    auto line = [](const char* text) { return QString::fromUtf8(text); };
    // The winner's bill shows the base stake, the 200 gross, the 3% tax line and the 194 final,
    // across nine lines with blanks.
    EXPECT_EQ(h.score().State[0]->Items(), (QStringList{line("房间条数：100金币"), "", "", line("总分：200金币"),
                                                        "-----------", "", line("扣税3%"), "", line("总分：194金币")}));
    EXPECT_EQ(h.score().State[4]->Items(), QStringList{line("最终分：194金币")});
    EXPECT_EQ(h.score().State[1]->Items(), (QStringList{line("房间条数：100金币"), "", "", line("总分：- 100金币"),
                                                        "-----------", "", "", "", line("总分： -100金币")}));
    // A zero loss: "0" in the lists and the hero list, "-0" beside the seat.
    EXPECT_EQ(h.score().State[6]->Items(), QStringList{line("总分： 0金币")});
    EXPECT_EQ(h.hero().Grade[2]->Items(), QStringList{"0"});
    EXPECT_EQ(h.controls().StakeLabel[2]->Caption(), "-0");
    EXPECT_EQ(h.client->records().suanfen().sf[6]->Caption(), "-0");
    EXPECT_EQ(h.client->state().Profiles[2].Losses, 1);
    // The winner's label moves up 40 and shows the result.
    EXPECT_EQ(h.controls().StakeLabel[0]->Caption(), "194");
    // The winner's stake label starts at 490 and moves up 40, ending at 450.
    EXPECT_DOUBLE_EQ(h.controls().StakeLabel[0]->Top(), 490 - 40);
    EXPECT_EQ(h.controls().StakeLabel[3]->Caption(), "-100");
    EXPECT_DOUBLE_EQ(h.controls().StakeLabel[3]->Left(), 790);
    // Coins and points, levels.
    EXPECT_EQ(h.client->state().Profiles[0].Coins, 50194);
    EXPECT_EQ(h.controls().Cash[0]->Caption(), line("50194金币"));
    EXPECT_EQ(h.client->state().Profiles[0].Wins, 1);
    EXPECT_EQ(h.controls().Level[0]->Caption(), line("第五级"));
    EXPECT_EQ(h.controls().Level[2]->Caption(), QString::fromUtf8("童生"));  // level 0 leaves the label
    EXPECT_EQ(h.controls().Level[3]->Caption(), QString::fromUtf8("童生"));  // level 41 too
    EXPECT_EQ(h.client->records().suanfen().sf[8]->Caption(), " 194");
    EXPECT_EQ(h.client->records().suanfen().sf[9]->Caption(), "-100");
    EXPECT_EQ(h.sound.Names(), QStringList{"victory.wav"});
    // The countdown and the continue prompt.
    EXPECT_EQ(h.controls().Sysmsg[0]->Items(), QStringList{line("请点击【继续】按钮继续游戏！")});
    // Settlement arms the start clock with 15 seconds and enables continue (slot 2) for the next
    // hand.
    EXPECT_EQ(h.controls().Sysmsg[1]->Items(), QStringList{line("游戏将在15秒内开始")});
    EXPECT_FALSE(h.client->toolbar().ToolbarUsed[2]);
    EXPECT_TRUE(h.client->transport().Slots.StartClock.Armed);
    EXPECT_EQ(h.client->state().TurnSeconds, 15);
    EXPECT_TRUE(h.controls().Number->isVisibleTo(h.controls().Pic1));
    EXPECT_DOUBLE_EQ(h.controls().Time_Img->Left(), 485);
    EXPECT_EQ(h.client->state().BaseStake, 100);
}

TEST(Settlement, TwoGamesAddUpAndLossesFloorCoinsAndPoints) {
    AtTable h;
    h.StandardGame();
    // The second hand gives the local player 6 final. The hero total is 194 + 6 = 200, while seat
    // 2 lost 100 twice for -200.
    h.StandardGame(6);
    EXPECT_EQ(h.hero().Num->Items(), (QStringList{QString(11, ' ') + "1", QString(11, ' ') + "2"}));
    EXPECT_EQ(h.hero().sunScore[0]->Caption(), QString::fromUtf8("200金币"));
    EXPECT_EQ(h.hero().sunScore[1]->Caption(), QString::fromUtf8("-200金币"));
    EXPECT_TRUE(h.hero().sunScore[0]->isVisibleTo(&h.hero()));
    // A loss larger than the coins: coins 0, points 1.
    h.Settle({ResultFrame(1, false, 999999, 999999, 5), ResultFrame(2, true, 10, 10, 3), ResultFrame(4, false, 0, 0, 0),
              ResultFrame(8, false, 0, 0, 0)});
    EXPECT_EQ(h.client->state().Profiles[0].Coins, 0);
    EXPECT_EQ(h.client->state().Profiles[0].Points, 1);
    EXPECT_EQ(h.sound.Names().back(), "fail.wav");  // another player won
    // Win and loss counters at their limit stay there.
    h.client->state().Profiles[0].Wins = INT32_MAX;
    h.client->state().Profiles[1].Losses = INT32_MAX;
    h.StandardGame();
    EXPECT_EQ(h.client->state().Profiles[0].Wins, INT32_MAX);
    EXPECT_EQ(h.client->state().Profiles[1].Losses, INT32_MAX);
}

// The event log's settled-hand line carries the coins the seat shows, for any amount the
// server sends (a found input: coins past the range of a 64-bit integer).
TEST(Settlement, TheSettledHandLineCarriesTheCoinsForAnyAmount) {
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath(QStringLiteral("events.log"));
    // The log path is set in the environment before the harness is made, and it is cleared after
    // the loop.
    qputenv("SORVIK_LOG", logPath.toUtf8());
    const struct {
        double coins;
        const char* logged;
    } cases[] = {{50000, "50194"}, {1.8e19, "18000000000000000000"}};
    for (const auto& c : cases) {
        AtTable h;
        h.client->state().Profiles[0].Coins = c.coins;
        h.StandardGame();
        QFile log(logPath);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll();
        // Only the end of the log is compared, since each case appends to the same file.
        EXPECT_TRUE(lines.endsWith(QByteArray("event=hand_settled game=1 seat=0 coins=") + c.logged + '\n'))
            << c.coins << ": " << lines.constData();
        EXPECT_EQ(h.controls().Cash[0]->Caption(), QString::fromUtf8(c.logged) + QString::fromUtf8("金币"));
    }
    qunsetenv("SORVIK_LOG");
}

TEST(Settlement, SoundOffPlaysNothing) {
    AtTable h;
    h.client->sound().SoundOn = false;
    h.sound.played.clear();
    // Volume is set to -1 as a marker, so any volume change made by settlement would show.
    h.sound.volume = -1;
    h.StandardGame();
    EXPECT_TRUE(h.sound.played.empty());
    EXPECT_EQ(h.sound.volume, -1);
}

TEST(StatisticsFile, SavedPerGameAndLoadedBack) {
    AtTable h;
    h.StandardGame();
    const classIniFile file(h.desktop.folder + "/info.mv");
    // "count( 0 )" holds the number of lines in list 0, which is 9 for the winner's bill. "count(
    // 0 )( 3 )" holds its fourth line.
    EXPECT_EQ(file.GetIniKey("juNum:1", "count( 0 )"), "9");
    EXPECT_EQ(file.GetIniKey("juNum:1", "count( 0 )( 3 )"), QString::fromUtf8("总分：200金币"));
    EXPECT_EQ(file.GetIniKey("juNum:1", "count( 4 )"), "1");
    h.Settle({ResultFrame(1, false, 50, 50, 5), ResultFrame(2, true, 50, 48, 3), ResultFrame(4, false, 0, 0, 0),
              ResultFrame(8, false, 0, 0, 0)});
    // Game 1 comes back exactly, blank lines as one space.
    h.client->records().LoadGameRecord(1);
    EXPECT_EQ(h.score().State[0]->Items()[3], QString::fromUtf8("总分：200金币"));
    EXPECT_EQ(h.score().State[0]->Items()[1], " ");
    EXPECT_EQ(h.score().State[0]->count(), 9);
    // n = 0 touches nothing; a missing count key stops at its list.
    const QStringList before = h.score().State[0]->Items();
    h.client->records().LoadGameRecord(0);
    EXPECT_EQ(h.score().State[0]->Items(), before);
    // With list 5's count key removed for game 2, that list is left showing game 1's line while
    // the lists before it load game 2.
    classIniFile(h.desktop.folder + "/info.mv").DelIniKey("juNum:2", "count( 5 )");
    h.client->records().LoadGameRecord(2);
    EXPECT_EQ(h.score().State[0]->Items()[3], QString::fromUtf8("总分：- 50金币"));  // game 2
    EXPECT_EQ(h.score().State[4]->Items(), QStringList{QString::fromUtf8("总分： -50金币")});
    EXPECT_EQ(h.score().State[5]->Items(), QStringList{QString::fromUtf8("总分： -100金币")});  // still game 1
    // A count no record can have (an edited file) shows an empty list.
    for (const char* bad : {"1e20", "-3", "nan", "99999999999"}) {
        // Counts that are huge, negative, not a number or past any record must yield an empty
        // list, not a failed load.
        classIniFile(h.desktop.folder + "/info.mv").WriteIniKey("juNum:2", "count( 4 )", bad);
        h.client->records().LoadGameRecord(2);
        EXPECT_EQ(h.score().State[4]->count(), 0) << bad;
    }
    // Leaving deletes the file.
    h.client->leave().LeaveToLobby();
    EXPECT_FALSE(QFile::exists(h.desktop.folder + "/info.mv"));
}

TEST(StatisticsFile, GoesToTheUsersOwnFolderWhenTheProgramFolderIsShared) {
    for (bool writable : {true, false}) {
        AtTable h;
        QTemporaryDir user;
        // The user folder does not exist beforehand, so saving there must create it.
        const QString userFolder = user.path() + "/data/Sorvik";  // not there yet
        h.desktop.userFolder = userFolder;
        h.desktop.folderWritable = writable;
        h.StandardGame();
        // A writable program folder keeps the file there. Otherwise it goes to the user folder,
        // and it never appears in both.
        const QString expected = (writable ? h.desktop.folder : userFolder) + "/info.mv";
        const QString other = (writable ? userFolder : h.desktop.folder) + "/info.mv";
        EXPECT_EQ(classIniFile(expected).GetIniKey("juNum:1", "count( 4 )"), "1") << writable;
        EXPECT_FALSE(QFile::exists(other)) << writable;
        h.client->records().LoadGameRecord(1);
        EXPECT_EQ(h.score().State[0]->Items()[3], QString::fromUtf8("总分：200金币")) << writable;
        h.client->leave().LeaveToLobby();  // the leave deletes the file where it is
        EXPECT_FALSE(QFile::exists(expected)) << writable;
    }
}

TEST(RecordWindows, ScoreButtonReloadsTheLatestGame) {
    AtTable h;
    // Toolbar button 5 toggles the score window. Before any game, showing it loads nothing.
    h.client->toolbarKeys().OnToolbarClick(5);  // before any game: nothing loaded
    EXPECT_TRUE(h.score().isVisible());
    EXPECT_EQ(h.score().State[0]->count(), 0);
    h.client->toolbarKeys().OnToolbarClick(5);
    EXPECT_FALSE(h.score().isVisible());
    h.StandardGame();
    h.score().State[0]->clear();
    // After a game, pressing 5 again reloads the latest record into the emptied list.
    h.client->toolbarKeys().OnToolbarClick(5);
    EXPECT_EQ(h.score().State[0]->count(), 9);
    h.client->toolbarKeys().OnToolbarClick(6);
    EXPECT_TRUE(h.hero().isVisible());
    // A press on the table hides both record windows.
    h.client->toolbarKeys().TablePressed();
    EXPECT_FALSE(h.hero().isVisible());
    EXPECT_FALSE(h.score().isVisible());
}

TEST(RecordWindows, HeroListsStayInStepAndDoubleClickLoadsAGame) {
    AtTable h;
    for (int g = 0; g < 5; ++g) h.StandardGame();
    HeroWindow& w = h.hero();
    // Clicking row 3 in one grade list moves the number list and all four grade lists to row 3.
    w.Grade[2]->setCurrentRow(3);
    h.client->records().HeroGradeClicked(2);
    EXPECT_EQ(w.Num->currentRow(), 3);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(w.Grade[k]->currentRow(), 3);
    h.score().State[0]->clear();
    // Rows start at 0, so a double click on row 3 loads game 4 into the score window.
    h.client->records().HeroDoubleClicked(w.Grade[2]->currentRow());
    EXPECT_TRUE(h.score().isVisible());
    EXPECT_EQ(h.score().State[0]->count(), 9);  // game 4
    w.Num->setCurrentRow(1);
    h.client->records().HeroNumClicked();
    EXPECT_EQ(w.Grade[0]->currentRow(), 1);
}

TEST(ScoreHover, HeadedColumnsAndANoteUntilTheFirstResult) {
    AtTable h;
    auto hover = [&] {
        // The mouse move is sent straight to imgJishu, and the hover opens the suanfen window,
        // which the helper returns.
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), h.controls().imgJishu->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(h.controls().imgJishu, &e);
        return &h.client->records().suanfen();
    };
    SuanfenWindow* w = hover();
    ASSERT_TRUE(w->isVisible());
    QStringList headings;
    for (TextLabel* l : w->Heading) headings << l->Caption();
    EXPECT_EQ(headings, (QStringList{"玩家", "上局", "累计"}));
    EXPECT_TRUE(w->Note->isVisible());  // no result yet: the box says why it is empty
    h.StandardGame();
    w = hover();
    EXPECT_FALSE(w->Note->isVisible());
    EXPECT_TRUE(w->sf[4]->isVisible());
    EXPECT_FALSE(w->sf[4]->Caption().isEmpty());
    // The last cell, sf[11], must fit inside the window.
    EXPECT_TRUE(w->rect().contains(w->sf[11]->geometry()));
}
