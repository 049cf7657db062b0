#pragma once
// Faults while a server frame is handled, and the two ways the table meets them: the whole
// handling ends through the controlled path (the guard around a frame), or one step of it is
// skipped and the next one runs (the login reply and the settlement).

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace sorvik {

struct DispatchFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A fault the program means (a field out of range, a number that does not convert) is a
// DispatchFault; any other exception is a bug. With SORVIK_STRICT_FAULTS=1 in the environment
// (the tests and the fuzz targets set it) a bug stops the run where it happened, so it cannot
// pass as one of the deliberate ends; the shipped program takes the controlled path.
inline bool StrictFaults() {
    static const bool strict = [] {
        const char* v = std::getenv("SORVIK_STRICT_FAULTS");
        return v && v[0] == '1';
    }();
    return strict;
}

// Runs one step that stands alone: a fault in it is skipped (a bug too, unless strict: then it
// goes on to the frame's guard).
template <class F>
void Step(F&& body) {
    try {
        body();
    } catch (const DispatchFault&) {
    } catch (const std::exception&) {
        if (StrictFaults()) throw;
    }
}

// A 16-bit counter step; leaving the range is a fault.
inline void Step16(int16_t& counter, int by) {
    const int value = counter + by;
    if (value < -32768 || value > 32767) throw DispatchFault("counter out of range");
    counter = static_cast<int16_t>(value);
}

}  // namespace sorvik
