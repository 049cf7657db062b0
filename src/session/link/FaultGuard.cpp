#include "session/link/FaultGuard.h"

#include <exception>

namespace sorvik {

void FaultGuard::RunGuarded(const std::function<void()>& handling) {
    try {
        handling();
    } catch (const std::exception&) {
        lobby_.RestoreLobby();
        lobby_.EndProgram(1);
    }
}

}  // namespace sorvik
