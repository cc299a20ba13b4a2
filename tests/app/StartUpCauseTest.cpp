// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up sequence through the real brick-control library on ports
// that cannot work: the status line it leaves must say why, without a
// click on "Test".

#include "form/Form.h"
#include "link/BrickLibraryFactory.h"
#include "support/FakeServices.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;

// The status line after start-up on a port: the game's window, its
// services faked, the library real.
std::string statusAfterStartUp(const std::string& port) {
    ::setenv("TARN_PORT", port.c_str(), 1);
    FakeMessageBox messageBox;
    FakeHelp help;
    FakeClock clock;
    FakeJoystick joystick;
    Form form({[] {
                   return link::makeBrickLibraryWith({100ms, 50ms, 250ms, 1000ms});
               },
               messageBox, help, clock, joystick});
    form.Load();
    form.Activate();
    ::unsetenv("TARN_PORT");
    return form.controls().text(Control::txtResult);
}

struct BadPort {
    const char* name;
    const char* port;
    // The status line begins with this and, when whole, is exactly this.
    const char* status;
    bool whole;
};

class EachBadPort : public ::testing::TestWithParam<BadPort> {};

TEST_P(EachBadPort, LeavesTheCauseOnTheStatusLine) {
    const BadPort& c = GetParam();
    const std::string status = statusAfterStartUp(c.port);
    if (c.whole) {
        EXPECT_EQ(status, c.status);
    } else {
        EXPECT_TRUE(status.starts_with(c.status)) << status;
        EXPECT_GT(status.size(), std::string(c.status).size()) << status;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, EachBadPort,
    ::testing::Values(BadPort{"noSuchDevice", "serial:/dev/pts/999",
                              "Error 80040205 Link lost: Cannot open serial:/dev/pts/999: ", false},
                      BadPort{"notADevice", "serial:/etc/passwd",
                              "Error 80040205 Link lost: Cannot open serial:/etc/passwd: ", false},
                      BadPort{"badAddress", "tcp:256.1.1.1:5",
                              "Error 80040205 Link lost: Cannot open tcp:256.1.1.1:5: ", false},
                      BadPort{"bracketedHost", "tcp:[::1]:5055",
                              "Error 80040201 Link not open: Unknown port tcp:[::1]:5055", true},
                      BadPort{"noPort", "tcp:127.0.0.1",
                              "Error 80040201 Link not open: Unknown port tcp:127.0.0.1", true},
                      BadPort{"noDevice", "serial:",
                              "Error 80040201 Link not open: Unknown port serial:", true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(StartUpCause, APeerOfAnotherProtocolVersionIsNamed) {
    ScriptedPeer peer(ScriptedPeer::Medium::Tcp);
    peer.start([](ScriptedPeer& p) {
        if (!p.accept())
            return;
        p.expect("1 hello 1");
        p.send("1 ok 2\n");
        p.readLine(2s);
    });
    EXPECT_EQ(statusAfterStartUp(peer.portName()),
              "Error 80040205 Link lost: Unsupported protocol version 2");
    peer.waitDone();
}

} // namespace
} // namespace stiromat::test
