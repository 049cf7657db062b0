#pragma once
// The open-cards notice (frm_kaipai): a small window always on top, over the table's felt and
// clear of the play, with one line of text; a click on it hides it. Made on first use.

#include <QObject>
#include <QString>
#include <memory>

class QLabel;
class QWidget;

namespace sorvik {
class MainForm;
}

namespace sorvik {

class OpenCardsNotice : public QObject {
public:
    explicit OpenCardsNotice(MainForm& form) : form_(form) {}
    ~OpenCardsNotice() override;
    QWidget& frm_kaipai();
    void ShowNotice(const QString& text);
    void Hide();
    bool IsShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    MainForm& form_;
    std::unique_ptr<QWidget> window_;
    QLabel* label_ = nullptr;
};

}  // namespace sorvik
