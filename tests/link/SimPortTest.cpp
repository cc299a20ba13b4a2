// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/BrickLibraryFactory.h"
#include "link/SimulatorHost.h"
#include "sim/World.h"

#include <gtest/gtest.h>

#include <cstdlib>

using stiromat::OptionalValue;
using stiromat::sim::Simulator;

namespace {

std::int32_t send(stiromat::tarn& link, std::string text) {
    std::int32_t first = 0;
    std::int32_t second = 0;
    return link.SendCommand(text, first, second, OptionalValue::Empty);
}

// Hands the same world to each brick, so a test can still look at it after the link has closed.
// The tests declare the host before the library, which calls back into it; locals are destroyed in
// reverse order, so the host outlives the link.
class RecordingHost : public stiromat::link::SimulatorHost {
public:
    std::shared_ptr<stiromat::sim::BrickModel> model() override {
        ++models;
        return world;
    }
    void brickOpened(Simulator& simulator) override { open = &simulator; }
    void brickClosed(Simulator& simulator) override {
        // Fails if a reopen announced the new brick before closing the old one, since open would
        // by then point to the new simulator.
        EXPECT_EQ(open, &simulator);
        open = nullptr;
    }

    std::shared_ptr<stiromat::sim::World> world =
        std::make_shared<stiromat::sim::World>(stiromat::sim::Course::makeDefault());
    Simulator* open = nullptr;
    int models = 0;
};

TEST(SimPort, DrivesTheDefaultCourseWithoutAHost) {
    auto link = stiromat::link::makeBrickLibrary();
    link->OpenLink("sim");
    send(*link, "senm 1,4,0");
    EXPECT_GT(send(*link, "poll 9,1"), 44) << "the model starts on the track";
    link->CloseLink();
}

TEST(SimPort, TellsTheHostWhileEachBrickLives) {
    RecordingHost host;
    auto link = stiromat::link::makeBrickLibrary(host);
    // Making the library asks for no model yet; each OpenLink asks for one, which is why the count
    // is 2 after the second opening.
    EXPECT_EQ(host.models, 0);
    link->OpenLink("sim");
    ASSERT_NE(host.open, nullptr);
    send(*link, "out 2,4");
    EXPECT_TRUE(host.world->lampLit());
    EXPECT_TRUE(host.open->outputs()[2].on);
    // Reopens without a CloseLink in between: the host must end up with a live brick again, not
    // with the null left by the old one's closing.
    link->OpenLink("sim");
    EXPECT_EQ(host.models, 2);
    EXPECT_NE(host.open, nullptr);
    link->CloseLink();
    EXPECT_EQ(host.open, nullptr);
}

} // namespace

TEST(SimPort, ClosingOrReopeningTheLinkStopsTheModel) {
    RecordingHost host;
    auto link = stiromat::link::makeBrickLibrary(host);
    link->OpenLink("sim");
    send(*link, "out 2,7");
    ASSERT_TRUE(host.world->lampLit());
    link->OpenLink("sim");
    // Both bricks share host.world, so the lamp lit through the first would still be lit here
    // unless the change of bricks had switched it off.
    EXPECT_FALSE(host.world->lampLit()) << "a new brick starts with every output off";
    send(*link, "out 2,7");
    link->CloseLink();
    EXPECT_FALSE(host.world->lampLit()) << "a closed link stops the outputs";
}
