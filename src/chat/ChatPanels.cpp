/*
 * Owns the chat window and the quick-phrase window; Talk() or huifu() builds each on first access
 * and wires its close label and signals there. HideChatWindows, HideTalk and ClearTalk check the
 * pointer first, so they never build a window. Showing places a window at ChatPanelPosition
 * through the form's PlaceClearOfPlay. The Alt and C flags live in the shared ChatState, so
 * AltCSequence carries its progress across every key stream that calls it.
 */
#include "chat/ChatPanels.h"

#include <QFileInfo>

#include "chat/ChatWindows.h"
#include "session/core/IniFile.h"
#include "table/ExitWindows.h"
#include "table/MainForm.h"

namespace sorvik {

ChatPanels::ChatPanels(MainForm& form, const PictureSource* pictures, const LayoutScale& scale, Desktop& desktop,
                       ChatState& chat)
    : form_(form), pictures_(pictures), scale_(scale), desktop_(desktop), chat_(chat) {}

ChatPanels::~ChatPanels() = default;

TalkWindow& ChatPanels::Talk() {
    if (!talk_) {
        talk_ = std::make_unique<TalkWindow>(pictures_, &scale_, &form_);
        const QRect main = form_.geometry();
        // First placement is 30% across and 66% down the main form. For example, a form at
        // (100,50) sized 800×600 puts the window at (340,446).
        talk_->move(main.left() + static_cast<int>(0.3 * main.width()),
                    main.top() + static_cast<int>(0.66 * main.height()));
        QObject::connect(talk_->Label1, &PictureBox::clicked, talk_.get(), [this] { talk_->hide(); });
        // Keys that TalkWindow's event filter reports from the history list go to the Alt-C check.
        QObject::connect(talk_.get(), &TalkWindow::listKey, talk_.get(), [this](int key) { OnTalkListKey(key); });
    }
    return *talk_;
}

PhraseWindow& ChatPanels::huifu() {
    if (!huifu_) {
        huifu_ = std::make_unique<PhraseWindow>(pictures_, &scale_, &form_);
        // The user's own phrase file, else the one beside the program; without either both
        // pages stay empty.
        QString file = desktop_.UserDataFolder() + QStringLiteral("/chat.ini");
        // The user's folder wins; the program folder is tried only when that file does not exist.
        if (!QFileInfo::exists(file)) file = desktop_.ProgramFolder() + QStringLiteral("/chat.ini");
        if (QFileInfo::exists(file)) {
            classIniFile ini(file);
            const std::pair<const char*, QListWidget*> pages[] = {{"Phrase1", huifu_->List1},
                                                                  {"Phrase2", huifu_->List2}};
            for (const auto& [section, list] : pages) {
                // A num that does not parse reads as 0 and leaves the page empty. Otherwise
                // entries 1..num are read, with at most 1000 taken.
                const int num = ini.GetIniKey(QString::fromLatin1(section), QStringLiteral("num")).toInt();
                for (int i = 1; i <= num && i <= 1000; ++i)
                    list->addItem(ini.GetIniKey(QString::fromLatin1(section), QString::number(i)));
            }
        }
        QObject::connect(huifu_->Label1, &PictureBox::clicked, huifu_.get(), [this] { huifu_->hide(); });
        for (QListWidget* list : {huifu_->List1, huifu_->List2})
            QObject::connect(list, &QListWidget::itemDoubleClicked, huifu_.get(), [this](QListWidgetItem* item) {
                // When onPhrase is unset, a double-click does nothing.
                if (onPhrase) onPhrase(item->text());
            });
    }
    return *huifu_;
}

void ChatPanels::HideChatWindows() {
    if (talk_) talk_->hide();
    if (huifu_) huifu_->hide();
}

QPoint ChatPanels::ChatPanelPosition() const {
    const QPoint main = form_.geometry().topLeft();
    const QRect table = form_.TableRect();
    // Below scale 1 the offsets are 22% and 60% of the whole form; otherwise they are 30% and 66%
    // of the table rectangle. In both cases they start at the form's top-left plus the table's
    // top-left.
    if (scale_.ScaleY < 1)
        return {main.x() + table.left() + static_cast<int>(0.22 * form_.width()),
                main.y() + table.top() + static_cast<int>(0.6 * form_.height())};
    return {main.x() + table.left() + static_cast<int>(0.3 * table.width()),
            main.y() + table.top() + static_cast<int>(0.66 * table.height())};
}

void ChatPanels::ShowTalk() {
    TalkWindow& talk = Talk();
    talk.show();
    form_.PlaceClearOfPlay(&talk, ChatPanelPosition());
    talk.raise();
}

void ChatPanels::ToggleTalk() {
    // The window is built only when it is to be shown, never just to hide it.
    if (talk_ && talk_->isVisible())
        talk_->hide();
    else
        ShowTalk();
}

// Alt then C: true when the sequence completes (both flags are then cleared).
bool ChatPanels::AltCSequence(int key) {
    // Any other key resets both flags, so nothing may come between the two keys. Order is not
    // checked: C then Alt completes as well.
    if (key == Qt::Key_Alt)
        chat_.AltSeen = true;
    else if (key == Qt::Key_C)
        chat_.CSeen = true;
    else
        chat_.AltSeen = chat_.CSeen = false;
    if (!(chat_.AltSeen && chat_.CSeen)) return false;
    chat_.AltSeen = chat_.CSeen = false;
    return true;
}

void ChatPanels::OnTalkListKey(int key) {
    // talk_ exists here because listKey only comes from a window that has already been built.
    if (AltCSequence(key)) talk_->hide();
}

void ChatPanels::OpenPhrasePage(int page) {
    // Opening a phrase page hides the chat window first.
    if (talk_ && talk_->isVisible()) talk_->hide();
    PhraseWindow& w = huifu();
    // Page 1 selects List1; any other value selects List2.
    QListWidget* shown = page == 1 ? w.List1 : w.List2;
    QListWidget* other = page == 1 ? w.List2 : w.List1;
    // If the window is hidden, it is shown and placed with the page. If it is visible on the same
    // page, the window hides and the call stops. If it is visible on the other page, only the
    // pages swap.
    if (!w.isVisible()) {
        w.show();
        form_.PlaceClearOfPlay(&w, ChatPanelPosition());
        w.raise();
    } else if (shown->isVisibleTo(&w)) {
        w.hide();
        return;
    }
    shown->show();
    other->hide();
}

void ChatPanels::HideTalk() {
    if (talk_) talk_->hide();
}

void ChatPanels::ClearTalk() {
    if (talk_) talk_->Text1->clear();
}

}  // namespace sorvik
