#pragma once
// The two small leave windows: the exit confirmation (frmExit) and the message window
// that says why the table ended (frmOtherExit).

#include <QWidget>

#include <functional>
#include <memory>

#include "table/Controls.h"
#include "table/core/PictureTables.h"

namespace sorvik {

class ExitConfirmWindow : public QWidget {
    Q_OBJECT
public:
    ExitConfirmWindow(const PictureSource* pictures, const LayoutScale* scale);
    TextLabel* Label1;
    TextLabel* Label2;
    PictureBox* pbCloseMe;
    PictureBox* pbCancel;
};

class OtherExitWindow : public QWidget {
    Q_OBJECT
public:
    OtherExitWindow(const PictureSource* pictures, const LayoutScale* scale);
    TextLabel* Label1;
    PictureBox* imgOK;  // the one button: the table is over, it goes back to the lobby
};

// Centres a window over another one.
void CentreOver(QWidget* window, const QWidget* over);

// The owner of the two leave windows: each is made on first use, its buttons calling what the
// table set here.
class ExitWindows {
public:
    ExitWindows(const PictureSource* pictures, const PictureTables& tables, const LayoutScale& scale)
        : pictures_(pictures), tables_(tables), scale_(scale) {}
    ~ExitWindows();
    ExitConfirmWindow& frmExit();
    OtherExitWindow& frmOtherExit();
    void HideExit();
    void HideOtherExit();
    bool ExitShown() const;
    std::function<void()> onExitConfirmed, onExitCancelled, onOtherExitOk;

private:
    const PictureSource* pictures_;
    const PictureTables& tables_;
    const LayoutScale& scale_;
    std::unique_ptr<ExitConfirmWindow> exitWindow_;
    std::unique_ptr<OtherExitWindow> otherExitWindow_;
};

}  // namespace sorvik
