#pragma once
// Views over groups of the table's controls for the facts the rules read back: each writes the
// fact to the model first and then to its control, and is the one place that writes it.

#include <QString>

#include "chat/core/MessageLines.h"
#include "game/core/TableDisplay.h"
#include "game/core/TableState.h"
#include "table/Controls.h"
#include "table/core/PictureTables.h"

namespace sorvik {

class MainForm;
class TextLabel;

// The four stake labels (Label1 .. Label4).
class StakeLabels {
public:
    StakeLabels(TableDisplay& display, MainForm& form) : display_(display), form_(form) {}
    // Sets position p's caption; the label keeps its size and place.
    TextLabel* Set(int p, const QString& caption);
    void ShowAll();
    void RaiseAll();

private:
    TableDisplay& display_;
    MainForm& form_;
};

// The seated players' names, local coins and ready marks.
class SeatPanels {
public:
    SeatPanels(TableDisplay& display, MainForm& form) : display_(display), form_(form) {}
    TextLabel* SetName(int p, const QString& caption);   // Nid(p)
    TextLabel* SetCoins(int p, const QString& caption);  // Cash(p); position 0's is read back
    void ShowReady(int p);                               // OK(p) shown, in front
    void HideReady(int p);
    void SetReadyPicture(int p, int picture);
    void SetPortrait(int p, int picture);  // Tou(p)
    void ClearPortrait(int p);
    TextLabel* SetLevel(int p, const QString& caption);  // Level(p)
    // The name, coins and level labels fitted to their captions and in front.
    void FitLabels(int p);
    // The position shows no one: no portrait, name, coins, level or ready mark.
    void ClearPosition(int p);

private:
    TableDisplay& display_;
    MainForm& form_;
};

// The nine action buttons (Operation): offered or disabled, with their pictures.
class ActionButtons {
public:
    ActionButtons(TableState& state, const PictureTables& tables, MainForm& form)
        : state_(state), tables_(tables), form_(form) {}
    void ShowActionDisabled(int k);
    void OfferAction(int k);
    // Button k with the picture of `entry` in the action button pictures (hover, pending raise
    // and the like), offered or not as it was.
    void ShowPicture(int k, int entry);
    bool Enabled(int k) const;
    // Whether button `k` is offered to the player now.
    bool Offered(int k) const { return k >= 0 && k < int(offered_.size()) && offered_[static_cast<size_t>(k)]; }

private:
    TableState& state_;
    std::array<bool, 9> offered_{};
    const PictureTables& tables_;
    MainForm& form_;
};

// The summary of a hand in the middle of the table: per position the name, what was won or
// lost and the cards shown.
class HandSummaryView {
public:
    explicit HandSummaryView(MainForm& form) : form_(form) {}
    void SetRow(int p, const QString& name, const QString& outcome, const QString& cards);
    // Shown in front.
    void Show();
    void Hide();

private:
    MainForm& form_;
};

// The three compare markers (bipai) over the opponents who looked.
class CompareMarkers {
public:
    CompareMarkers(const PictureTables& tables, MainForm& form) : tables_(tables), form_(form) {}
    // Each marker at its design place, hidden or not as it was.
    void PlaceAll();
    // Marker k (opponent position k + 1) shown with picture 0 or 1 of the compare pictures,
    // enabled and in front.
    void Show(int k, int picture, bool scaled = false);
    void HideAll();

private:
    const PictureTables& tables_;
    MainForm& form_;
};

// The toolbar (AnNiu): the start/continue button's face and lock, the buttons' hover pictures,
// the chat button's blink.
class ToolbarView {
public:
    ToolbarView(const PictureTables& tables, MainForm& form) : tables_(tables), form_(form) {}
    // The start/continue button: "start" or "continue", normal picture.
    void ShowStartButton(bool continueFace);
    // The same, shown and in front (the button was just pressed).
    void ShowContinuePressed();
    void EnableStartButton(bool on);
    bool ShowsContinue() const;
    // Button k's normal or hover picture; for the start button, with the face given.
    void ShowButton(int k, bool hover, bool continueFace);
    void ShowChatButton(bool lit);
    // The two quick-phrase buttons beside the chat line, lit under the pointer or not.
    void ShowPhraseButton(int which, bool lit);

private:
    const PictureTables& tables_;
    MainForm& form_;
};

// The turn clock (Time_Img and its seconds, Number).
class TurnClockView {
public:
    TurnClockView(const LayoutScale& scale, MainForm& form) : scale_(scale), form_(form) {}
    // Shown at a design position with 15 in green, in front.
    void Show(double left, double top);
    // The seconds left, red below 6.
    void SetSeconds(int seconds);
    void Hide();
    // Where it stands, in design units.
    double Left() const;
    double Top() const;

private:
    const LayoutScale& scale_;
    MainForm& form_;
};

// The speech bubbles (Speak), one per position.
class Bubbles {
public:
    Bubbles(const PictureTables& tables, MainForm& form) : tables_(tables), form_(form) {}
    void HideAll();
    void Hide(int p);
    // The "gave up" bubble of an opponent, in front.
    void ShowGiveUp(int p);
    // The "looked" bubble; the local seat shows the first one too.
    void ShowLook(int p);

private:
    void ShowInFront(int p, int picture);
    const PictureTables& tables_;
    MainForm& form_;
};

// The twelve card images (cardImage0 .. cardImage3, three per position): the one writer of
// their faces, places, sizes and stacking. Places are in pixels, as the animations step them.
class CardImages {
public:
    CardImages(const PictureTables& tables, const LayoutScale& scale, MainForm& form)
        : tables_(tables), scale_(scale), form_(form) {}
    void SetFace(int p, int i, int picture);
    // The back: the local seat's own, the opponents' smaller one.
    void SetBack(int p, int i);
    // Position p's three cards face down on the stack in the middle of the table.
    void PutOnStack(int p);
    void SetEnabled(int p, bool on);
    // The design size of position p's cards (the local hand's is larger), or the smaller one.
    void SetHandSize(int p, bool small = false);
    void SetScaled(int p, int i);
    void MoveTo(int p, int i, double left, double top);
    double Left(int p, int i) const;
    double Top(int p, int i) const;
    void Show(int p, int i);
    void Hide(int p, int i);
    void HideHand(int p);
    void Raise(int p, int i);
    void RaiseHand(int p);

private:
    PictureBox* Card(int p, int i) const;
    const PictureTables& tables_;
    const LayoutScale& scale_;
    MainForm& form_;
};

// The lines that call for the next hand; the hand's start takes them away.
inline constexpr const char* kContinueLine = "请点击【继续】按钮继续游戏！";
inline constexpr const char* kStartsSoonLine = "游戏将在15秒内开始";

// The two message lines (Sysmsg 0 and 1), drawn from their model after every change.
class MessageLinesView {
public:
    MessageLinesView(MessageLines& lines, MainForm& form) : lines_(lines), form_(form) {}
    void Add(int list, const QString& line);
    void Clear(int list);
    void AddMessageLine(const QString& line);
    // Takes away the lines that call for the next hand (the continue and countdown lines).
    void DropNextHandLines();

private:
    void Draw(int list);
    MessageLines& lines_;
    MainForm& form_;
};

}  // namespace sorvik
