#include "table/CompareChoice.h"

#include "game/core/HandRules.h"
#include "session/core/OutboundFrames.h"
#include "table/MainForm.h"

namespace sorvik {

void CompareChoice::BeginCompareChoice() {
    for (int k = 0; k < 3; ++k) t_.form.bipai[k]->Place(geometry::kCompareMarkers[k].x, geometry::kCompareMarkers[k].y);
    const CompareChoiceRule choice = CompareTargetFor(t_.state.ActiveCount, t_.state.HasLooked, t_.state.LookedInHand);
    if (choice.markers) {
        compare_.CompareBlinkPhase = false;
        compare_.CompareBlinkTicks = 0;
        compare_.CompareBlink = true;
        for (int k = 0; k < 3; ++k) {
            if (!choice.marked[k]) continue;
            PictureBox* b = t_.form.bipai[k];
            b->SetPicture(t_.tables.CompareButtonPictures[0]);
            b->setScaledContents(true);
            b->show();
            b->setEnabled(true);
            b->raise();
        }
        compare_.ComparePending = true;
        return;
    }
    compare_.ComparePending = true;
    t_.transport.SendFrame(ActionFrame(t_.state.Seats[0].SeatBit, 8, t_.state.Seats[choice.target].SeatBit));
    t_.state.MyTurn = false;
}

void CompareChoice::OnCompareTargetClick(int k) {
    if (k < 0 || k > 2) return;
    for (PictureBox* b : t_.form.bipai) b->hide();
    t_.transport.SendFrame(ActionFrame(t_.state.Seats[0].SeatBit, 8, t_.state.Seats[k + 1].SeatBit));
    t_.state.MyTurn = false;
    compare_.ComparePending = false;
    compare_.CompareBlink = false;
    compare_.CompareBlinkTicks = 0;
    compare_.CompareBlinkPhase = false;
}

void CompareChoice::CompareBlinkTick() {
    if (!compare_.CompareBlink) return;
    const int32_t n = compare_.CompareBlinkTicks++;
    if (n != 9) return;
    const bool phase = compare_.CompareBlinkPhase;
    for (int p = 1; p <= 3; ++p) {
        if (!t_.state.HasLooked[p]) continue;
        PictureBox* b = t_.form.bipai[p - 1];
        b->SetPicture(t_.tables.CompareButtonPictures[phase ? 0 : 1]);
        b->show();
        b->setEnabled(true);
        b->raise();
        compare_.CompareBlinkTicks = 0;
    }
    compare_.CompareBlinkPhase = !phase;
}

bool CompareChoice::AutoCompare() {
    compare_.CompareBlink = false;
    compare_.CompareBlinkTicks = 0;
    compare_.CompareBlinkPhase = false;
    for (int p = 1; p <= 3; ++p)
        if (t_.state.HasLooked[p]) {
            OnCompareTargetClick(p - 1);
            return true;
        }
    return false;
}

}  // namespace sorvik
