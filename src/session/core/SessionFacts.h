#pragma once
// What the session learned from the server's answers to the login: whether this run's login (or
// reconnect) was taken, the server's option byte and the news page. Facts of the link, not of
// the table.

#include <QString>
#include <cstdint>

namespace sorvik {

struct SessionFacts {
    bool LoginAccepted = false;
    bool Reconnected = false;  // the table came back through a reconnect
    uint8_t ServerOption9 = 0;
    QString NewsUrl;
};

}  // namespace sorvik
