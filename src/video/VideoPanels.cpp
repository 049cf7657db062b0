/*
 * Drives the video widgets on the main form. Connect wires the tool icons, strips and show-again
 * buttons to the handlers it is given; the other methods show, hide and draw the preview and the
 * remote panels. For each position the panel is a frame, a strip of tools, a picture and a
 * show-again button. ClosePanel and ReopenPanel swap the strip for the button and back. Sizes that
 * follow the table's scale are read from scale_ when each call runs.
 */
#include "video/VideoPanels.h"

#include "table/MainForm.h"
#include "video/VideoDisplay.h"

namespace sorvik {

void VideoPanels::Connect(std::function<void(int)> toolClick, std::function<void(int)> toolHover,
                          std::function<void()> stripHover, std::function<void(int)> showAgain) {
    for (int i = 0; i < 16; ++i) {
        // Each lambda captures its own index i, so every icon reports itself. With the form as
        // context, the connections end when the form does.
        QObject::connect(c_.tools[i], &PictureBox::clicked, &form_, [toolClick, i] { toolClick(i); });
        QObject::connect(c_.tools[i], &PictureBox::mouseMoved, &form_, [toolHover, i] { toolHover(i); });
        // Leaving a tool and moving over any strip both count as a strip hover.
        QObject::connect(c_.tools[i], &PictureBox::mouseLeft, &form_, stripHover);  // the tip goes with it
    }
    for (int p = 0; p < 4; ++p) QObject::connect(c_.strips[p], &PictureBox::mouseMoved, &form_, stripHover);
    for (int p = 1; p <= 3; ++p)
        QObject::connect(c_.showAgain[p], &PictureBox::clicked, &form_, [showAgain, p] { showAgain(p); });
}

QWidget* VideoPanels::Table() const { return &form_; }

QRect VideoPanels::TableGeometry() const { return form_.geometry(); }

void VideoPanels::PlaceClearOfPlay(QWidget* window, QPoint wanted) const { form_.PlaceClearOfPlay(window, wanted); }

void VideoPanels::PlacePreview() {
    const PictureBox* tou = c_.ownPortrait;
    // The preview covers the own portrait, starting 4 scaled units higher and ending 7 units
    // shorter. At scale 1, a portrait at y 668 with height 90 gives a preview at y 664 with height
    // 83.
    c_.preview->setGeometry(static_cast<int>(tou->x()), static_cast<int>(tou->y() - 4 * scale_.ScaleY), tou->width(),
                            static_cast<int>(tou->height() - 7 * scale_.ScaleX));
}

void VideoPanels::HidePreview() { c_.preview->hide(); }

void VideoPanels::ShowPreview() {
    // Showing the preview also shows strip 0, the local video's tools.
    c_.strips[0]->show();
    c_.preview->show();
    c_.preview->raise();
}

void VideoPanels::DrawPreview(const QByteArray& frame) {
    if (c_.preview->isVisible()) c_.preview->ShowFrame(frame);
}

void VideoPanels::HidePanel(int p) {
    c_.pictures[p]->hide();
    c_.strips[p]->hide();
    c_.showAgain[p]->hide();
}

// isVisibleTo checks the picture and its parents up to the table, not whether the table itself is
// on screen.
bool VideoPanels::PictureShown(int p) const { return c_.pictures[p]->isVisibleTo(c_.table); }

bool VideoPanels::StripShown(int p) const { return c_.strips[p]->isVisibleTo(c_.table); }

void VideoPanels::OpenPanel(int p, const QByteArray& frame) {
    c_.frames[p]->show();
    c_.strips[p]->show();
    VideoDisplay* show = c_.pictures[p];
    show->show();
    show->raise();
    show->ShowFrame(frame);
}

void VideoPanels::Draw(int p, const QByteArray& frame) { c_.pictures[p]->ShowFrame(frame); }

void VideoPanels::ClosePanel(int p) {
    c_.strips[p]->hide();
    VideoDisplay* show = c_.pictures[p];
    // The picture's visibility is toggled: a shown picture is hidden and a hidden one is shown.
    show->setVisible(!show->isVisibleTo(c_.table));
    c_.showAgain[p]->show();
    c_.showAgain[p]->raise();
}

void VideoPanels::ReopenPanel(int p) {
    c_.strips[p]->show();
    c_.pictures[p]->show();
    c_.pictures[p]->raise();
    c_.showAgain[p]->hide();  // its work is done until the video is closed again
}

void VideoPanels::HighlightTool(int i, bool hover) { c_.tools[i]->SetPicture(VideoToolPicture(i, hover)); }

void VideoPanels::ShowTip(int i, const QString& text) {
    const PictureBox* icon = c_.tools[i];
    const PictureBox* strip = c_.strips[0];
    TextLabel* tip = c_.tip;
    tip->SetCaption(text);
    // Tool 3 gets a wider tip, 54 × 16 units instead of 28 × 16, scaled. At scale 1.5 × 1.25 that
    // is 81 × 20 pixels.
    tip->resize(static_cast<int>((i == 3 ? 54 : 28) * scale_.ScaleX), static_cast<int>(16 * scale_.ScaleY));
    // Above the strip, so it hides none of the tools.
    tip->move(strip->x() + icon->x(), strip->y() - tip->height() - 1);
    tip->show();
    tip->raise();
}

void VideoPanels::HideTip() { c_.tip->hide(); }

}  // namespace sorvik
