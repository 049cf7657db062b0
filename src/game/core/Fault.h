#pragma once
// Faults while a server frame is handled, and the two ways the table meets them: the whole
// handling ends through the controlled path (the guard around a frame), or one step of it is
// skipped and the next one runs (the login reply and the settlement).

#include <cstdint>
#include <exception>
#include <stdexcept>

namespace sorvik {

struct DispatchFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs one step that stands alone: a fault in it is skipped.
template <class F>
void Step(F&& body) {
    try {
        body();
    } catch (const std::exception&) {
    }
}

// A 16-bit counter step; leaving the range is a fault.
inline void Step16(int16_t& counter, int by) {
    const int value = counter + by;
    if (value < -32768 || value > 32767) throw DispatchFault("counter out of range");
    counter = static_cast<int16_t>(value);
}

}  // namespace sorvik
