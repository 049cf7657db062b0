#pragma once
// Diagnostic lines for an operator or a long test run (hands settled, reconnects, leaving the
// table, the end): with SORVIK_LOG naming a file, each
// event is appended to it as one "event=... key=value" line and flushed. Without it nothing
// is written. Account names and numbers only: no keys, passwords or chat.

#include <QString>

namespace sorvik {

void LogEvent(const QString& line);

}  // namespace sorvik
