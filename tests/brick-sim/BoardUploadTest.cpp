// SPDX-License-Identifier: GPL-3.0-or-later
// tools/upload-brick.sh against a stock Arduino bootloader on the emulated
// board behind brick-sim's pseudo-terminal, as against an Uno on its USB
// serial line: the script builds the brick firmware and writes it through
// the bootloader, avrdude reads the flash back and finds it there (and
// finds another image not there), and once the bootloader gives up
// waiting, the firmware it wrote answers. Debian's optiboot image for the
// Uno cannot serve: its code runs past the end of the flash.

#include "ServedBoard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace stiromat::test {
namespace {

// The program's path as the shell would find it, or nothing.
std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

struct Ran {
    // The exit status, -1 when it did not end by itself in time.
    int status = -1;
    std::string output;
};

// Runs a program to its end. All it writes goes to the test's log through
// its error output, which is read throughout, so that no pipe fills up.
Ran runOnce(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment) {
    std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" >&2", program};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    ChildProcess child("/bin/sh", shell, environment, ChildProcess::Errors::Captured);
    Ran ran;
    ran.output = child.readErrors(180s);
    const auto status = child.waitForEnd(10s);
    std::cout << ran.output;
    ran.status = status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    return ran;
}

// Runs avrdude, or the script around it, as a user would: once more when it
// missed the bootloader. The bootloader listens for a second after the
// reset that opening the port gives, which a process that waits long for a
// processor on a busy machine can miss; it then talks to the firmware.
Ran run(const std::string& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& environment = {}) {
    Ran ran;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ran = runOnce(program, arguments, environment);
        const bool missed = ran.output.find("not in sync") != std::string::npos ||
                            ran.output.find("out of sync") != std::string::npos ||
                            ran.output.find("protocol expects") != std::string::npos;
        if (!missed)
            break;
    }
    return ran;
}

TEST(Upload, WritesTheFirmwareThroughAStockBootloaderOnTheEmulatedBoard) {
    const std::string avrdude = onPath("avrdude");
    if (avrdude.empty() || !built(BRICK_HEX) || !built(BOOTLOADER_HEX))
        GTEST_SKIP() << "needs avrdude, the brick firmware and " << BOOTLOADER_HEX;
    ServedBoard served(BOOTLOADER_HEX, ServedBoard::Log::Quiet);
    ASSERT_FALSE(served.device.empty()) << "brick-sim gave no device";

    // The Duemilanove's bootloader for the ATmega328P listens at 57600 baud.
    ASSERT_EQ(run(SOURCE_DIR "/tools/upload-brick.sh", {served.device},
                  {"STIROMAT_BUILD_DIR=" BUILD_DIR, "UPLOAD_BAUD=57600"})
                  .status,
              0);
    const auto verify = [&](const std::string& image) {
        return run(avrdude, {"-q", "-q", "-p", "atmega328p", "-c", "arduino", "-P", served.device,
                             "-b", "57600", "-U", "flash:v:" + image + ":i"});
    };
    EXPECT_EQ(verify(BRICK_HEX).status, 0);
    const std::string other =
        ::testing::TempDir() + "/other-" + std::to_string(::getpid()) + ".hex";
    std::ofstream(other) << ":020000000000FE\n:00000001FF\n";
    // It read the flash back and found another image there.
    const Ran otherImage = verify(other);
    EXPECT_EQ(otherImage.status, 1);
    EXPECT_NE(otherImage.output.find("verification mismatch"), std::string::npos);
    std::remove(other.c_str());

    // Opened again, the board resets into the bootloader, which starts the
    // firmware after a second without a word from the host.
    StreamClient client(served.device);
    ASSERT_TRUE(client.isOpen());
    EXPECT_EQ(client.line(10s), "# stiromat brick, link protocol 1");
    EXPECT_EQ(client.ask("1 hello 1"), "1 ok 1");
}

} // namespace
} // namespace stiromat::test
