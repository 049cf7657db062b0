#include "video/VideoPanels.h"

#include "table/MainForm.h"
#include "video/VideoDisplay.h"

namespace sorvik {

void VideoPanels::Connect(std::function<void(int)> toolClick, std::function<void(int)> toolHover,
                          std::function<void()> stripHover, std::function<void(int)> showAgain) {
    for (int i = 0; i < 16; ++i) {
        QObject::connect(form_.ImCmd[i], &PictureBox::clicked, &form_, [toolClick, i] { toolClick(i); });
        QObject::connect(form_.ImCmd[i], &PictureBox::mouseMoved, &form_, [toolHover, i] { toolHover(i); });
        QObject::connect(form_.ImCmd[i], &PictureBox::mouseLeft, &form_, stripHover);  // the tip goes with it
    }
    for (int p = 0; p < 4; ++p) QObject::connect(form_.PicLocal[p], &PictureBox::mouseMoved, &form_, stripHover);
    for (int p = 1; p <= 3; ++p)
        QObject::connect(form_.ImgShow[p], &PictureBox::clicked, &form_, [showAgain, p] { showAgain(p); });
}

QWidget* VideoPanels::Table() const { return &form_; }

QRect VideoPanels::TableGeometry() const { return form_.geometry(); }

void VideoPanels::PlaceClearOfPlay(QWidget* window, QPoint wanted) const { form_.PlaceClearOfPlay(window, wanted); }

void VideoPanels::PlacePreview() {
    const PictureBox* tou = form_.Tou[0];
    form_.vcap1->setGeometry(static_cast<int>(tou->x()), static_cast<int>(tou->y() - 4 * scale_.ScaleY), tou->width(),
                             static_cast<int>(tou->height() - 7 * scale_.ScaleX));
}

void VideoPanels::HidePreview() { form_.vcap1->hide(); }

void VideoPanels::ShowPreview() {
    form_.PicLocal[0]->show();
    form_.vcap1->show();
    form_.vcap1->raise();
}

void VideoPanels::DrawPreview(const QByteArray& frame) {
    if (form_.vcap1->isVisible()) form_.vcap1->ShowFrame(frame);
}

void VideoPanels::HidePanel(int p) {
    form_.vshow[p]->hide();
    form_.PicLocal[p]->hide();
    form_.ImgShow[p]->hide();
}

bool VideoPanels::PictureShown(int p) const { return form_.vshow[p]->isVisibleTo(form_.Pic1); }

bool VideoPanels::StripShown(int p) const { return form_.PicLocal[p]->isVisibleTo(form_.Pic1); }

void VideoPanels::OpenPanel(int p, const QByteArray& frame) {
    form_.ImgKuang[p]->show();
    form_.PicLocal[p]->show();
    VideoDisplay* show = form_.vshow[p];
    show->show();
    show->raise();
    show->ShowFrame(frame);
}

void VideoPanels::Draw(int p, const QByteArray& frame) { form_.vshow[p]->ShowFrame(frame); }

void VideoPanels::ClosePanel(int p) {
    form_.PicLocal[p]->hide();
    VideoDisplay* show = form_.vshow[p];
    show->setVisible(!show->isVisibleTo(form_.Pic1));
    form_.ImgShow[p]->show();
    form_.ImgShow[p]->raise();
}

void VideoPanels::ReopenPanel(int p) {
    form_.PicLocal[p]->show();
    form_.vshow[p]->show();
    form_.vshow[p]->raise();
    form_.ImgShow[p]->hide();  // its work is done until the video is closed again
}

void VideoPanels::HighlightTool(int i, bool hover) { form_.ImCmd[i]->SetPicture(VideoToolPicture(i, hover)); }

void VideoPanels::ShowTip(int i, const QString& text) {
    const PictureBox* icon = form_.ImCmd[i];
    const PictureBox* strip = form_.PicLocal[0];
    TextLabel* tip = form_.Tiplbl;
    tip->SetCaption(text);
    tip->resize(static_cast<int>((i == 3 ? 54 : 28) * scale_.ScaleX), static_cast<int>(16 * scale_.ScaleY));
    // Above the strip, so it hides none of the tools.
    tip->move(strip->x() + icon->x(), strip->y() - tip->height() - 1);
    tip->show();
    tip->raise();
}

void VideoPanels::HideTip() { form_.Tiplbl->hide(); }

}  // namespace sorvik
