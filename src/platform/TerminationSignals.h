#pragma once
// SIGTERM and SIGINT, handled on the event loop: the signal handler only writes a byte to a
// pipe, and `onSignal` runs when the loop reads it, where it may do anything.

#include <QObject>
#include <functional>

namespace sorvik {

// Installs the handlers; `onSignal` runs in `context`'s thread while `context` lives. False
// when the pipe could not be made (the signals then keep their default action).
bool OnTerminationSignals(QObject* context, std::function<void()> onSignal);

}  // namespace sorvik
