#pragma once
// Log lines of one kind that a flood can make by the thousand (a link that comes and goes
// without logging in, a refused login): the first `burst` of each window are written, the rest
// only counted, for one summary line when the window ends. The log grows by a bounded amount.

#include <cstdint>
#include <functional>

namespace sorvik {

class FloodSummary {
public:
    FloodSummary(int64_t windowMs, int burst) : windowMs_(windowMs), burst_(burst) {}
    int64_t WindowMs() const { return windowMs_; }
    // Whether the next line may be written now; false: it was counted. `firstHeld` is called
    // when this window holds its first line back, for the caller to take the count (Held) at
    // the window's end.
    bool Take(int64_t nowMs, const std::function<void(int64_t windowEndMs)>& firstHeld) {
        if (windowStart_ < 0 || nowMs - windowStart_ >= windowMs_) {
            windowStart_ = nowMs;
            written_ = 0;
        }
        if (written_ < burst_) {
            ++written_;
            return true;
        }
        if (held_++ == 0) firstHeld(windowStart_ + windowMs_);
        return false;
    }
    // The lines held back since the last call (0: none); a new window begins when there were.
    int64_t Held(int64_t nowMs) {
        const int64_t held = held_;
        if (held > 0) {
            held_ = 0;
            windowStart_ = nowMs;
            written_ = 0;
        }
        return held;
    }

private:
    int64_t windowMs_;
    int burst_;
    int64_t windowStart_ = -1;
    int written_ = 0;
    int64_t held_ = 0;
};

}  // namespace sorvik
