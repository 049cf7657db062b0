#pragma once
// The two message lines under the table (Sysmsg 0 and 1) as data: what each list holds, and
// the rule by which a new line pushes the older one up.

#include <QStringList>
#include <array>

namespace sorvik {

class MessageLines {
public:
    // Adds a line to list 0 or 1.
    void Add(int list, const QString& line) { lines_.at(static_cast<size_t>(list)) << line; }
    void Clear(int list) { lines_.at(static_cast<size_t>(list)).clear(); }
    // A chat or video line: the first line goes to the empty list 0, the second to list 1;
    // after that list 1's line moves to list 0 and the new one takes list 1.
    void AddMessageLine(const QString& line);
    // Takes `line` out of both lists; a list left empty takes the next line first again.
    void Remove(const QString& line) {
        for (QStringList& list : lines_) list.removeAll(line);
    }
    const QStringList& Lines(int list) const { return lines_.at(static_cast<size_t>(list)); }

private:
    std::array<QStringList, 2> lines_;
};

}  // namespace sorvik
