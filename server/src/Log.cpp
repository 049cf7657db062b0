/*
 * Formats and writes the event lines declared in Log.h. Event starts each line with the UTC time
 * and the event name, passes every field through Quote, and hands the line to the sink or to
 * standard error.
 */
#include "Log.h"

#include <QDateTime>
#include <cstdio>

namespace sorvik::server {

// Always three decimals: 0.25 becomes "0.250".
LogValue::LogValue(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    text = buf;
}

Logger::Logger() { clock_.start(); }

std::string Logger::Quote(const std::string& value) {
    bool plain = !value.empty();
    for (unsigned char c : value)
        if (c <= ' ' || c == '"' || c == '=' || c == '\\' || c >= 0x7F) plain = false;
    if (plain) return value;
    std::string out = "\"";
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // The characters some readers take for a line end: NEL (C2 85) and the line and
        // paragraph separators (E2 80 A8, E2 80 A9). Escaped, so no value starts a line.
        const bool nel = c == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) == 0x85;
        // Masking the low bit matches both A8 and A9.
        const bool separator = c == 0xE2 && i + 2 < value.size() && static_cast<unsigned char>(value[i + 1]) == 0x80 &&
                               (static_cast<unsigned char>(value[i + 2]) & 0xFE) == 0xA8;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else if (nel || separator) {
            out += nel ? "\\u0085" : static_cast<unsigned char>(value[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += nel ? 1 : 2;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

void Logger::Event(const char* event, std::initializer_list<LogField> fields) {
    // A quiet logger drops every event, with no line built.
    if (quiet_) return;
    // Wall-clock time, UTC, to the millisecond: lines from several programs line up.
    std::string line = "time=" + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString() + " event=";
    line += event;
    for (const auto& [key, value] : fields) {
        line += ' ';
        line += key;
        line += '=';
        line += Quote(value.text);
    }
    // The sink gets the line without a newline; standard error gets one added, and a flush after
    // each line.
    if (sink_) {
        sink_(line);
    } else {
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
}

void WriteSummary(Logger& log, const char* of, FloodSummary& lines, int64_t nowMs) {
    // Writes a summary only when Held returns a nonzero count.
    if (const int64_t held = lines.Held(nowMs))
        log.Event("summary", {{"of", of}, {"held_back", held}, {"window_ms", lines.WindowMs()}});
}

}  // namespace sorvik::server
