#pragma once
// The leave windows' behaviour: the exit confirmation toggled by the exit button, the close
// picture and Esc, its confirm and cancel, and the message window that says why the table
// ended, with its OK and cancel.

#include <QString>

#include "table/ExitWindows.h"
#include "table/Leave.h"

namespace sorvik {

class ExitDialogs {
public:
    ExitDialogs(TableContext& table, ExitWindows& windows, OpenCardsNotice& notice, Connection& connection,
                Leave& leave)
        : t_(table), windows_(windows), notice_(notice), connection_(connection), leave_(leave) {}
    void ShowExitMessage(const QString& text);
    void ToggleExitConfirm();
    void ExitConfirmed();  // frmExit's pbCloseMe
    void ExitCancelled();  // frmExit's pbCancel
    void OtherExitOk();    // frmOtherExit's imgOK

private:
    TableContext& t_;
    ExitWindows& windows_;
    OpenCardsNotice& notice_;
    Connection& connection_;
    Leave& leave_;
};

}  // namespace sorvik
