/*
 * Builds the settings window's fixed layout: a tool window that stays on top, sized and with its
 * font scaled by the layout scale. It has a face picture when one exists, four titled option
 * buttons, and accept and cancel. It sets no pictures on the option buttons and connects no
 * clicks; SoundSettings does both. Its only behaviour of its own is clearing Changed when the
 * program hides it.
 */
#include "table/SettingsWindow.h"

#include <QHideEvent>

namespace sorvik {
SettingsWindow::SettingsWindow(const PictureSource* pictures, const LayoutScale* scale, QWidget* owner)
    : QWidget(owner) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("设置"));
    setFixedSize(qRound(220 * scale->ScaleX), qRound(196 * scale->ScaleY));
    QFont text = font();
    // The font grows with ScaleY, matching the scaled row heights.
    text.setPointSizeF(text.pointSizeF() * scale->ScaleY);
    setFont(text);
    setAutoFillBackground(true);
    QPalette p = palette();
    // This colour shows wherever no face picture covers the window.
    p.setColor(QPalette::Window, QColor(0xF3, 0xE7, 0xC9));
    setPalette(p);
    if (pictures) {
        const QPixmap face = pictures->Named(QStringLiteral("settings-face"));
        if (!face.isNull()) {
            auto* bg = new QLabel(this);
            // Multiplying by the ratio gives the window's size in device pixels. For example, a 2×
            // face is scaled to 440 × 392 for a 220 × 196 window.
            bg->setPixmap(face.scaled(size() * face.devicePixelRatio()));  // keeps its ratio
            bg->setGeometry(rect());
        }
    }
    const char* const titles[4] = {"背景音乐", "游戏提示", "游戏音效", "桌面背景"};
    for (int k = 0; k < 4; ++k) {
        Titles[k] = new TextLabel(this, scale);
        Titles[k]->SetCaption(QString::fromUtf8(titles[k]));
        // Rows are 34 apart. Titles start at 18 and option buttons at 14, so each button sits
        // slightly above its title.
        Titles[k]->Place(24, 18 + 34 * k, 80, 24);
        Command2[k] = new PictureBox(this, pictures, scale);
        Command2[k]->setScaledContents(true);
        Command2[k]->Place(120, 14 + 34 * k, 70, 29);
        Command2[k]->setStyleSheet(QStringLiteral("border: 1px solid #806020;"));
    }
    const char* const buttons[2] = {"确定", "取消"};
    for (int k = 0; k < 2; ++k) {
        Command1[k] = new PictureBox(this, pictures, scale);
        Command1[k]->setScaledContents(true);
        Command1[k]->SetFallbackText(QString::fromUtf8(buttons[k]));
        // Accept and cancel sit side by side, 100 apart, below the four rows.
        Command1[k]->Place(24 + 100 * k, 156, 70, 29);
        Command1[k]->setStyleSheet(QStringLiteral("border: 1px solid #806020;"));
    }
}

void SettingsWindow::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // A hide by the window system (the table minimised) is not a close.
    if (!e->spontaneous()) Changed.fill(false);
}

}  // namespace sorvik
