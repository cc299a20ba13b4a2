// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ChildProcess.h"

#include <QString>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace stiromat::scoreboard::test {

// The stiromat-scoreboard program serving its page on a free loopback port
// (or the port given), and the page's address once it says it serves.
struct ScoreboardProcess {
    std::unique_ptr<stiromat::test::ChildProcess> process;
    QString url;

    ScoreboardProcess(const std::string& record, std::vector<std::string> arguments,
                      std::vector<std::string> environment = {}, int port = 0,
                      stiromat::test::ChildProcess::Errors errors =
                          stiromat::test::ChildProcess::Errors::Inherited) {
        using namespace std::chrono_literals;
        arguments.insert(arguments.begin(),
                         {"--event", record, "--http", "127.0.0.1:" + std::to_string(port)});
        process = std::make_unique<stiromat::test::ChildProcess>(SCOREBOARD_PROGRAM, arguments,
                                                                 environment, errors);
        const std::string prefix = "Serving the board on ";
        if (const auto line = process->readLine(30s); line && line->starts_with(prefix))
            url = QString::fromStdString(line->substr(prefix.size()));
        while (url.endsWith('/'))
            url.chop(1);
    }
};

} // namespace stiromat::scoreboard::test
