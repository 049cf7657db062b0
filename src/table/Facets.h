#pragma once
// Views over groups of the table's controls for the facts the rules read back: each writes the
// fact to the model first and then to its control, and is the one place that writes it.
// MainForm makes each one, handing it the controls it writes.

#include <QString>
#include <array>

#include "chat/core/MessageLines.h"
#include "game/core/TableDisplay.h"
#include "game/core/TableState.h"
#include "table/Controls.h"
#include "table/core/PictureTables.h"

namespace sorvik {

// The four stake labels (Label1 .. Label4).
class StakeLabels {
public:
    StakeLabels(TableDisplay& display, const std::array<TextLabel*, 4>& labels) : display_(display), labels_(labels) {}
    // Sets position p's caption; the label keeps its size and place.
    TextLabel* Set(int p, const QString& caption);
    void ShowAll();
    void RaiseAll();

private:
    TableDisplay& display_;
    std::array<TextLabel*, 4> labels_;
};

// The seated players' names, local coins and ready marks.
class SeatPanels {
public:
    // Per position the portrait, the name, coins and level labels and the ready mark.
    struct Controls {
        std::array<PictureBox*, 4> portraits;
        std::array<TextLabel*, 4> names, coins, levels;
        std::array<PictureBox*, 4> ready;
    };
    SeatPanels(TableDisplay& display, const Controls& controls) : display_(display), c_(controls) {}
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
    Controls c_;
};

// The nine action buttons (Operation): offered or disabled, with their pictures.
class ActionButtons {
public:
    ActionButtons(TableState& state, const PictureTables& tables, const std::array<PictureBox*, 9>& buttons)
        : state_(state), tables_(tables), buttons_(buttons) {}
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
    std::array<PictureBox*, 9> buttons_;
};

// The summary of a hand in the middle of the table: per position the name, what was won or
// lost and the cards shown.
class HandSummaryView {
public:
    using Rows = std::array<std::array<TextLabel*, 3>, 4>;
    HandSummaryView(QWidget* panel, const Rows& rows) : panel_(panel), rows_(rows) {}
    void SetRow(int p, const QString& name, const QString& outcome, const QString& cards);
    // Shown in front.
    void Show();
    void Hide();

private:
    QWidget* panel_;
    Rows rows_;
};

// The three compare markers (bipai) over the opponents who looked.
class CompareMarkers {
public:
    CompareMarkers(const PictureTables& tables, const std::array<PictureBox*, 3>& markers)
        : tables_(tables), markers_(markers) {}
    // Each marker at its design place, hidden or not as it was.
    void PlaceAll();
    // Marker k (opponent position k + 1) shown with picture 0 or 1 of the compare pictures,
    // enabled and in front.
    void Show(int k, int picture, bool scaled = false);
    void HideAll();

private:
    const PictureTables& tables_;
    std::array<PictureBox*, 3> markers_;
};

// The toolbar (AnNiu): the start/continue button's face and lock, the buttons' hover pictures,
// the chat button's blink.
class ToolbarView {
public:
    ToolbarView(const PictureTables& tables, const std::array<PictureBox*, 9>& buttons,
                const std::array<PictureBox*, 2>& phraseButtons)
        : tables_(tables), buttons_(buttons), phraseButtons_(phraseButtons) {}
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
    std::array<PictureBox*, 9> buttons_;
    std::array<PictureBox*, 2> phraseButtons_;
};

// The turn clock (Time_Img and its seconds, Number).
class TurnClockView {
public:
    TurnClockView(const LayoutScale& scale, PictureBox* clock, TextLabel* seconds)
        : scale_(scale), clock_(clock), seconds_(seconds) {}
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
    PictureBox* clock_;
    TextLabel* seconds_;
};

// The speech bubbles (Speak), one per position.
class Bubbles {
public:
    Bubbles(const PictureTables& tables, const LayoutScale& scale, const std::array<PictureBox*, 4>& bubbles)
        : tables_(tables), scale_(scale), bubbles_(bubbles) {}
    void HideAll();
    void Hide(int p);
    // The "gave up" bubble of an opponent, in front.
    void ShowGiveUp(int p);
    // The "looked" bubble; the local seat shows the first one too.
    void ShowLook(int p);
    // The bubbles that are up, brought in front of what was raised over them.
    void RaiseShown();

private:
    void ShowInFront(int p, int picture);
    const PictureTables& tables_;
    const LayoutScale& scale_;
    std::array<PictureBox*, 4> bubbles_;
};

// The twelve card images (cardImage0 .. cardImage3, three per position): the one writer of
// their faces, places, sizes and stacking. Places are in pixels, as the animations step them.
class CardImages {
public:
    using Cards = std::array<std::array<PictureBox*, 3>, 4>;
    // A bubble that is up stays in front of the cards it points at: the cards raise `bubbles`.
    CardImages(const PictureTables& tables, const LayoutScale& scale, const Cards& cards, Bubbles& bubbles)
        : tables_(tables), scale_(scale), cards_(cards), bubbles_(bubbles) {}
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
    Cards cards_;
    Bubbles& bubbles_;
};

// The lines that call for the next hand; the hand's start takes them away.
inline constexpr const char* kContinueLine = "请点击【继续】按钮继续游戏！";
inline constexpr const char* kStartsSoonLine = "游戏将在15秒内开始";

// The two message lines (Sysmsg 0 and 1), drawn from their model after every change.
class MessageLinesView {
public:
    MessageLinesView(MessageLines& lines, const std::array<MessageList*, 2>& shown) : lines_(lines), shown_(shown) {}
    void Add(int list, const QString& line);
    void Clear(int list);
    void AddMessageLine(const QString& line);
    // Takes away the lines that call for the next hand (the continue and countdown lines).
    void DropNextHandLines();

private:
    void Draw(int list);
    MessageLines& lines_;
    std::array<MessageList*, 2> shown_;
};

// The chat line the player types in: what is typed is read back as typed, and the chat box is
// the one that changes it.
class ChatLineView {
public:
    explicit ChatLineView(ChatLine* line) : line_(line) {}
    QString Text() const;
    int CursorPosition() const;
    // The text replaced, with the cursor after it.
    void SetText(const QString& text);
    void Clear();
    void Focus();

private:
    ChatLine* line_;
};

}  // namespace sorvik
