#pragma once
// Structured log lines, one per event: "time=2026-05-01T12:00:00.123Z event=name key=value ...", on standard
// error by default. Values with spaces, quotes or '=' are quoted. Keys and passwords are
// never passed here.

#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace sorvik::server {

struct LogValue {
    std::string text;
    LogValue(const char* s) : text(s) {}
    LogValue(const std::string& s) : text(s) {}
    LogValue(bool b) : text(b ? "1" : "0") {}
    template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
    LogValue(T v) : text(std::to_string(v)) {}
    LogValue(double v);
};

using LogField = std::pair<const char*, LogValue>;

class Logger {
public:
    Logger();
    // Where lines go; null writes to standard error.
    void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    void Event(const char* event, std::initializer_list<LogField> fields = {});
    static std::string Quote(const std::string& value);

private:
    std::function<void(const std::string&)> sink_;
    QElapsedTimer clock_;
    bool quiet_ = false;
};

// Lines of one kind that a flood can make by the thousand (a link that comes and goes without
// logging in): the first `burst` of each window are written, the rest only counted, and one
// summary line tells how many when the window ends. The log grows by a bounded amount.
class FloodSummary {
public:
    FloodSummary(const char* event, int64_t windowMs, int burst) : event_(event), windowMs_(windowMs), burst_(burst) {}
    // Whether the next line may be written now; false: it was counted. `firstHeld` is called
    // when this window holds its first line back, for the caller to arrange Flush at its end.
    bool Take(int64_t nowMs, const std::function<void(int64_t windowEndMs)>& firstHeld);
    // Writes the summary of the window that ended, when it held lines back.
    void Flush(Logger& log, int64_t nowMs);

private:
    const char* event_;
    int64_t windowMs_;
    int burst_;
    int64_t windowStart_ = -1;
    int written_ = 0;
    int64_t held_ = 0;
};

}  // namespace sorvik::server
