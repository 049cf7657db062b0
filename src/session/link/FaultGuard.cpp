/*
 * Runs one frame's handling and turns any exception it throws into the end of the program. A
 * DispatchFault is logged with its reason, then the lobby is restored and the program ends with
 * code 1. Any other exception is logged by frame type only; in a strict run it is reported on
 * stderr with the frame's bytes before an abort. Otherwise it ends like a fault.
 */
#include "session/link/FaultGuard.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/EventLog.h"

namespace sorvik {

void FaultGuard::RunGuarded(const std::function<void()>& handling, const PacketFrame* frame) {
    // With no frame the logged and printed type is -1.
    const int type = frame ? TypeOf(*frame) : -1;
    try {
        handling();
    } catch (const DispatchFault& fault) {
        LogEvent(QStringLiteral("event=fault type=%1 reason=\"%2\"").arg(type).arg(QString::fromLatin1(fault.what())));
        lobby_.RestoreLobby();
        lobby_.EndProgram(1);
    } catch (const std::exception& bug) {
        LogEvent(QStringLiteral("event=bug type=%1").arg(type));
        if (strict) {
            std::fprintf(stderr, "bug while handling a frame of type %d: %s\n", type, bug.what());
            if (frame) {
                // Each byte is printed as two hex digits with no separator, so a 3-byte frame 01
                // ff 20 prints as 01ff20.
                for (size_t i = 0; i < frame->size(); ++i) std::fprintf(stderr, "%02x", (*frame)[i]);
                std::fprintf(stderr, "\n");
            }
            std::abort();
        }
        // RestoreLobby can itself end the program with code 0 when the post to the lobby fails, so
        // code 1 is reached only when that post succeeds.
        lobby_.RestoreLobby();
        lobby_.EndProgram(1);
    }
}

}  // namespace sorvik
