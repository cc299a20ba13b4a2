// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/StandardFirmata.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace stiromat::test {

namespace {

// Runs the script through the shell with its error output joined to its normal output, so that on
// failure the script's own message becomes the reason.
FetchedImage fetch() {
    const std::string command = std::string(STIROMAT_SOURCE_DIR) + "/tools/fetch-firmata.sh 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {{}, "cannot run tools/fetch-firmata.sh"};
    std::string output;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    const int status = ::pclose(pipe);
    // Closing line breaks go first, or the last line taken below would be empty.
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    // The path is the last line printed. With one line only, rfind gives npos, and npos + 1 is 0,
    // which takes the whole output.
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {output.substr(output.rfind('\n') + 1), {}};
    return {{}, output.empty() ? "tools/fetch-firmata.sh failed" : output};
}

} // namespace

// The static keeps a failure too: later calls get the same reason without running the script
// again.
const FetchedImage& standardFirmata() {
    static const FetchedImage image = fetch();
    return image;
}

} // namespace stiromat::test
