/*
 * Scrolls chat and video lines through lines_ 0 and 1.
 */
#include "chat/core/MessageLines.h"

namespace sorvik {

void MessageLines::AddMessageLine(const QString& line) {
    QStringList& first = lines_[0];
    QStringList& second = lines_[1];
    if (second.isEmpty()) {
        QStringList& target = first.isEmpty() ? first : second;
        target = QStringList{line};
        return;
    }
    // From the third line on, list 1's first line moves up; any other lines are dropped.
    const QString older = second.first();
    first = QStringList{older};
    second = QStringList{line};
}

}  // namespace sorvik
