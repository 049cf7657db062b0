#pragma once
// Every control of the table window, as MainForm lays them out. MainForm keeps them private:
// each facet is handed the controls it writes when MainForm makes it, and the tests and the
// screenshot tool look at them (and click on them) through MainForm's inspection view.

#include <QLabel>
#include <QWidget>
#include <array>

#include "table/Controls.h"

namespace sorvik {

class VideoDisplay;
class WebPanel;

struct TableControls {
    QWidget* Pic1 = nullptr;           // the table picture; every control lies on it
    QLabel* Background = nullptr;      // the felt's picture, under everything
    PictureBox* imgDinglan = nullptr;  // the top bar
    PictureBox* imgDilan = nullptr;    // the bottom bar
    TextLabel* lcaption = nullptr;
    QLabel* LbMove = nullptr;  // the caption strip a drag moves the window by
    std::array<MessageList*, 2> Sysmsg{};
    PictureBox* Lbchat = nullptr;  // left of the message lines: shows or hides the chat window
    ChatLine* Chat = nullptr;
    std::array<PictureBox*, 9> AnNiu{};                     // the toolbar
    std::array<PictureBox*, 9> Operation{};                 // the action buttons
    std::array<PictureBox*, 3> bipai{};                     // the compare markers
    std::array<std::array<PictureBox*, 3>, 4> cardImage{};  // cardImage0 .. cardImage3
    std::array<PictureBox*, 4> Tou{};                       // the portraits
    std::array<TextLabel*, 4> Nid{}, Cash{}, Level{};       // names, coins, levels
    std::array<PictureBox*, 4> OK{};                        // the ready marks
    std::array<PictureBox*, 4> Speak{};                     // the speech bubbles
    std::array<TextLabel*, 4> StakeLabel{};                 // Label1 .. Label4
    std::array<PictureBox*, 3> shanImage{};                 // the winner's sums, kept hidden
    PictureBox* img_dizhu = nullptr;                        // the dealer mark, kept hidden
    std::array<PictureBox*, 4> ImgKuang{};                  // items 1..3: frames of the opponents' panels
    std::array<PictureBox*, 4> ImgShow{};                   // items 1..3: shows a closed video again
    std::array<PictureBox*, 4> PicLocal{};                  // the video strips
    std::array<VideoDisplay*, 4> vshow{};                   // items 1..3: the opponents' video
    VideoDisplay* vcap1 = nullptr;                          // the local camera's picture
    // The video tools on the strips: 0..3 the local ones, then four per remote position.
    std::array<PictureBox*, 16> ImCmd{};
    TextLabel* Tiplbl = nullptr;     // names a local tool under the pointer
    PictureBox* Time_Img = nullptr;  // the turn clock
    TextLabel* Number = nullptr;     // its seconds
    TextLabel* Location = nullptr;
    PictureBox* imgword1 = nullptr;  // the two quick-phrase buttons
    PictureBox* imgword2 = nullptr;
    PictureBox* imgLocation = nullptr;  // the strip under them
    PictureBox* imgJishu = nullptr;     // the score icon
    PictureBox* Bird = nullptr;
    PictureBox* VsImg = nullptr;
    WebPanel* WebBrowser1 = nullptr;  // the news panel over the Bird picture
    // After a hand, in the middle of the table: per position the name, what was won or lost
    // and the cards shown.
    QWidget* HandSummary = nullptr;
    std::array<std::array<TextLabel*, 3>, 4> SummaryRow{};
    // The title bar: the normal, hover and pressed pictures are drawn by the buttons
    // themselves from the skin.
    PictureBox* ImgClose = nullptr;
    PictureBox* ImgMin = nullptr;
};

}  // namespace sorvik
