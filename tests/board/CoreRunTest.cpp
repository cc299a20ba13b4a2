// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/CoreRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sim_avr.h>

namespace stiromat::board {
namespace {

struct Terminate {
    void operator()(avr_t* avr) const {
        avr_terminate(avr);
        std::free(avr);
    }
};

struct StoppedState {
    const char* name;
    int state;
};

void PrintTo(const StoppedState& stopped, std::ostream* out) {
    *out << stopped.name;
}

class StoppedCoreTest : public ::testing::TestWithParam<StoppedState> {};

// A core that no longer runs lets no cycle pass: running it must return at
// once rather than wait for a time that never comes.
TEST_P(StoppedCoreTest, ReturnsAtOnceWithoutRunning) {
    std::unique_ptr<avr_t, Terminate> avr(avr_make_mcu_by_name("atmega328p"));
    ASSERT_TRUE(avr);
    ASSERT_EQ(avr_init(avr.get()), 0);
    avr->log = 0;
    avr->state = GetParam().state;
    const std::uint64_t cycle = avr->cycle;
    EXPECT_FALSE(coreRuns(*avr));
    EXPECT_FALSE(runCoreUntil(*avr, cycle + 16'000));
    EXPECT_EQ(avr->cycle, cycle);
}

INSTANTIATE_TEST_SUITE_P(
    States, StoppedCoreTest,
    ::testing::Values(StoppedState{"Stopped", cpu_Stopped}, StoppedState{"StepDone", cpu_StepDone},
                      StoppedState{"Step", cpu_Step}, StoppedState{"Limbo", cpu_Limbo},
                      StoppedState{"Done", cpu_Done}, StoppedState{"Crashed", cpu_Crashed}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace stiromat::board
