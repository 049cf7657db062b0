/*
 * Builds a tooltip-style window of nine title and value rows for one player's profile, sized by
 * the table's LayoutScale. Fill writes the values and widens the window when one runs past the
 * default width.
 */
#include "table/InformationWindow.h"

#include <algorithm>
#include <cmath>

namespace sorvik {

InformationWindow::InformationWindow(const LayoutScale* scale, QWidget* owner) : QWidget(owner), scale_(scale) {
    setWindowFlags(Qt::ToolTip | Qt::WindowStaysOnTopHint);
    // The height holds nine rows 20 apart plus 16 of margin: 196 pixels at scale 1, and qRound(196
    // × 0.78125) = 153 on the compact table.
    setFixedSize(MinimumWidth(), qRound((9 * 20 + 16) * scale->ScaleY));
    QFont text = font();
    text.setPointSizeF(text.pointSizeF() * scale->ScaleY);
    setFont(text);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xDC));
    p.setColor(QPalette::WindowText, QColor(0x40, 0x20, 0x00));
    setPalette(p);
    const char* const titles[9] = {"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度",
                                   "登录次数", "掉线次数", "胜场次数", "败场次数"};
    for (int k = 0; k < 9; ++k) {
        Label[k] = new TextLabel(this, scale);
        Label[k]->SetCaption(QString::fromUtf8(titles[k]));
        // Titles sit at x 10 and values at x 86 on the same row, rows starting at y 8 and 20
        // apart.
        Label[k]->Place(10, 8 + 20 * k);
        Inf[k] = new TextLabel(this, scale);
        Inf[k]->Place(86, 8 + 20 * k);
        QFont f = Inf[k]->font();
        f.setPointSizeF(12 * scale->ScaleY);
        Inf[k]->setFont(f);
        Inf[k]->setAttribute(Qt::WA_TranslucentBackground);
    }
}

void InformationWindow::Fill(const SeatProfile& p) {
    const QString values[9] = {p.NickName,
                               p.IsMale ? QStringLiteral("男") : QStringLiteral("女"),
                               p.Location,
                               PlainAmount(p.Points),
                               PlainAmount(p.Credit),
                               QString::number(p.Logins),
                               QString::number(p.Drops),
                               QString::number(p.Wins),
                               QString::number(p.Losses)};
    int right = 0;
    for (int k = 0; k < 9; ++k) {
        Inf[k]->SetCaption(values[k]);
        // adjustSize makes each value label as wide as its text, so its right edge can be
        // measured.
        Inf[k]->adjustSize();
        right = std::max(right, Inf[k]->x() + Inf[k]->width());
    }
    // Wide enough for the longest value: a long nickname is shown whole, not cut.
    setFixedSize(std::max(MinimumWidth(), right + qRound(10 * scale_->ScaleX)), height());
}

// kWidth scaled and rounded: 200 at scale 1, and qRound(156.25) = 156 at 0.78125.
int InformationWindow::MinimumWidth() const { return qRound(kWidth * scale_->ScaleX); }

}  // namespace sorvik
