#pragma once
// A counter that a wait takes a mark of, to notice an event that happened while it waited (a
// connection restarted, the table torn down). Waits that let events run check their mark.

#include <cstdint>

namespace sorvik {

class Epoch {
public:
    using Mark = uint64_t;
    Mark Now() const { return value_; }
    void Advance() { ++value_; }
    bool Moved(Mark since) const { return value_ != since; }

private:
    uint64_t value_ = 0;
};

}  // namespace sorvik
