#pragma once
// Views over groups of the table's controls for the facts the rules read back: each writes the
// fact to the model first and then to its control, and is the one place that writes it.

#include <QString>

#include "chat/core/MessageLines.h"
#include "game/core/TableDisplay.h"
#include "game/core/TableState.h"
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

private:
    TableDisplay& display_;
    MainForm& form_;
};

// The seated players' names, local coins and ready marks.
class SeatPanels {
public:
    SeatPanels(TableDisplay& display, MainForm& form) : display_(display), form_(form) {}
    TextLabel* SetName(int p, const QString& caption);  // Nid(p)
    TextLabel* SetCoins(int p, const QString& caption); // Cash(p); position 0's is read back
    void ShowReady(int p);                               // OK(p) shown, in front
    void HideReady(int p);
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

private:
    TableState& state_;
    const PictureTables& tables_;
    MainForm& form_;
};

// The two message lines (Sysmsg 0 and 1), drawn from their model after every change.
class MessageLinesView {
public:
    MessageLinesView(MessageLines& lines, MainForm& form) : lines_(lines), form_(form) {}
    void Add(int list, const QString& line);
    void Clear(int list);
    void AddMessageLine(const QString& line);

private:
    void Draw(int list);
    MessageLines& lines_;
    MainForm& form_;
};

}  // namespace sorvik
