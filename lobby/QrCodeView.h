#pragma once
// A QR code of a text (an invitation link), drawn in black on white whatever the palette, so
// that a phone's camera reads it off the screen.

#include <QString>
#include <QWidget>
#include <vector>

namespace sorvik::lobby {

class QrCodeView : public QWidget {
public:
    explicit QrCodeView(QWidget* parent = nullptr);
    // False when the text is too long for a code (the view is then empty).
    bool SetText(const QString& text);
    // The modules, row by row (true: dark); empty when there is no code.
    int Width() const { return width_; }
    bool Dark(int x, int y) const { return modules_[size_t(y * width_ + x)]; }
    QSize sizeHint() const override { return {200, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int width_ = 0;
    std::vector<bool> modules_;
};

}  // namespace sorvik::lobby
