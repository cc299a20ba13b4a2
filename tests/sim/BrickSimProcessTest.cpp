// The library against the brick-sim program, over TCP and over the
// pseudo-terminal it makes: the same answers the in-process simulator
// gives, and its rejections as the brick's own failures.

#include "ChildProcess.h"

#include "app/Failure.h"
#include "platform/link/BrickLibraryFactory.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <string>

namespace stiromat::sim {
namespace {

using namespace std::chrono_literals;

std::int32_t command(tarn& library, std::string text) {
    std::int32_t first = 2;
    std::int32_t second = 0;
    return library.SendCommand(text, first, second, OptionalValue::Omitted);
}

class BrickSim : public testing::TestWithParam<bool> {};

TEST_P(BrickSim, ServesTheSimulatedBrick) {
    const bool pty = GetParam();
    test::ChildProcess server(BRICK_SIM_PROGRAM,
                              pty ? std::vector<std::string>{"--pty"}
                                  : std::vector<std::string>{"--listen", "127.0.0.1:0"});
    const auto announced = server.readLine(10s);
    ASSERT_TRUE(announced.has_value());
    const std::string port = pty ? "serial:" + *announced
                                 : "tcp:" + announced->substr(std::string("Listening on ").size());

    auto library = link::makeBrickLibraryWith({2000ms, 2000ms, 2000ms, 1000ms});
    library->OpenLink(port);
    EXPECT_EQ(library->QueryValue(6), 6);
    library->SelectBrickKind(5);
    EXPECT_EQ(library->QueryValue(6), 5);
    EXPECT_EQ(library->QueryValue(3), 1);
    command(*library, "senm 2,1,0");
    EXPECT_EQ(command(*library, "poll 9,1"), 60);
    EXPECT_EQ(command(*library, "poll 9,2"), 0);
    try {
        command(*library, "out 2,8");
        FAIL() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), Simulator::RejectCode);
        EXPECT_EQ(failure.description(), "bad output mask");
        EXPECT_EQ(failure.helpFile(), "Tarn.hlp");
    }
    // A second client after the first has gone finds the same brick.
    library->CloseLink();
    library->OpenLink(port);
    EXPECT_EQ(library->QueryValue(6), 5);
}

INSTANTIATE_TEST_SUITE_P(Link, BrickSim, testing::Values(false, true),
                         [](const auto& instance) { return instance.param ? "Pty" : "Tcp"; });

} // namespace
} // namespace stiromat::sim
