#pragma once
// The command line of sorvik-server.

#include <QStringList>
#include <optional>
#include <string>

#include "Server.h"

namespace sorvik::server {

struct ParsedOptions {
    ServerOptions server;
    bool ok = true;
    bool help = false;
    std::optional<std::string> issueKey;  // print this name's key and exit
    QString control;                      // the control socket's path
    bool controlGiven = false;            // named on the command line (not the default)
    std::string error;
    std::string usage;
};

ParsedOptions ParseOptions(const QStringList& arguments);

}  // namespace sorvik::server
