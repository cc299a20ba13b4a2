// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/CommandLine.h"
#include "peer/Endpoints.h"

#include <QStringList>

#include <optional>
#include <string>

namespace stiromat::brick_sim {

// brick-sim's command line: where it serves (--listen [HOST:]PORT or --pty),
// what answers (the simulator, or --board FILE.hex on the emulated board),
// the course, --headless and --verbose; --help, --version and mistakes
// answered as every program of the package answers them, a listen address
// that cannot be used and --pty with --listen among the mistakes. Whether
// the image and the course can be used is found out when they are loaded.
struct BrickSimOptions {
    peer::ListenAddress listen{"127.0.0.1", 5055};
    bool pty = false;
    // Empty when not given: STIROMAT_COURSE then, else the built-in course.
    std::string course;
    std::optional<std::string> board;
    bool headless = false;
    bool verbose = false;
    // Help, the version or a mistake, instead of serving.
    std::optional<cli::Exit> exit;

    // The arguments, the program's name first.
    static BrickSimOptions read(const QStringList& arguments);
};

} // namespace stiromat::brick_sim
