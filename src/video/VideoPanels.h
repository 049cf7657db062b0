#pragma once
// The table's video panels: per position the strip with its tool icons (PicLocal), the frame
// (ImgKuang), the picture (vshow) and the button that shows a closed video again (ImgShow);
// the local camera's preview over the local portrait (vcap1) and the tools' tip (Tiplbl).
// The one writer of these controls.

#include <QByteArray>
#include <QRect>
#include <array>
#include <functional>

#include "table/Controls.h"

class QWidget;

namespace sorvik {

class MainForm;
class VideoDisplay;

class VideoPanels {
public:
    // The panels' controls; items 1..3 of the per-position ones are the opponents'.
    struct Controls {
        QWidget* table;  // the table picture they lie on
        std::array<PictureBox*, 4> strips, frames, showAgain;
        std::array<VideoDisplay*, 4> pictures;
        VideoDisplay* preview;
        const PictureBox* ownPortrait;  // where the preview goes
        std::array<PictureBox*, 16> tools;
        TextLabel* tip;
    };
    // Made by MainForm, over its controls.
    VideoPanels(MainForm& form, const LayoutScale& scale, const Controls& controls)
        : form_(form), scale_(scale), c_(controls) {}
    // What the panels' controls report: a tool icon clicked or hovered, the mouse over a strip,
    // a closed video asked back.
    void Connect(std::function<void(int icon)> toolClick, std::function<void(int icon)> toolHover,
                 std::function<void()> stripHover, std::function<void(int position)> showAgain);

    // The window the enlarged videos belong to, and where it stands on the screen.
    QWidget* Table() const;
    QRect TableGeometry() const;
    // Moves a window as near `wanted` as it can go without hiding the play (MainForm's rule).
    void PlaceClearOfPlay(QWidget* window, QPoint wanted) const;

    // The preview over the local portrait, placed and hidden until the camera runs.
    void PlacePreview();
    void HidePreview();
    void ShowPreview();
    void DrawPreview(const QByteArray& frame);

    // A remote position's panel: hidden (its frame stays: it frames the portrait too), opened
    // with its first picture, drawn, closed with the show-again button in its place, reopened.
    void HidePanel(int p);
    bool PictureShown(int p) const;
    bool StripShown(int p) const;
    void OpenPanel(int p, const QByteArray& frame);
    void Draw(int p, const QByteArray& frame);
    void ClosePanel(int p);
    void ReopenPanel(int p);

    // Tool icon i's normal or hover picture; the local tools' tip beside icon i, or none.
    void HighlightTool(int i, bool hover);
    void ShowTip(int i, const QString& text);
    void HideTip();

private:
    MainForm& form_;
    const LayoutScale& scale_;
    Controls c_;
};

}  // namespace sorvik
