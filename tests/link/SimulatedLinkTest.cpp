// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/BrickLibrary.h"
#include "link/BrickLibraryFactory.h"
#include "link/LinkFailure.h"

#include "support/FailureCode.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace stiromat::link {
namespace {

using test::failureCode;

TEST(SimulatedLinkTest, ClosedLinkAnswersItsStatusAndRefusesTheRest) {
    auto library = makeBrickLibrary();
    std::string text = "sound 3";
    std::int32_t a = 0;
    std::int32_t b = 0;
    // Value 3 is the link's status and needs no open link: 3 while closed, 1 while the simulator
    // is open. Value 6 has to come from a brick, so it is refused here.
    EXPECT_EQ(library->QueryValue(3), 3);
    EXPECT_EQ(failureCode([&] { library->QueryValue(6); }), LinkError::NotOpen);
    EXPECT_EQ(failureCode([&] { library->SelectBrickKind(6); }), LinkError::NotOpen);
    EXPECT_EQ(failureCode([&] { library->SendCommand(text, a, b, OptionalValue::Omitted); }),
              LinkError::NotOpen);
    // Closing a link that was never opened is allowed and raises nothing.
    EXPECT_NO_THROW(library->CloseLink());
}

TEST(SimulatedLinkTest, OpenSimulatorIsAReadyBrickOfKindSix) {
    auto library = makeBrickLibrary();
    library->OpenLink("sim");
    EXPECT_EQ(library->QueryValue(6), 6);
    EXPECT_EQ(library->QueryValue(3), 1);
    library->SelectBrickKind(6);
    std::string text = "sent 1,3";
    std::int32_t a = 2;
    std::int32_t b = 0;
    EXPECT_EQ(library->SendCommand(text, a, b, OptionalValue::Omitted), 0);
    library->CloseLink();
    EXPECT_EQ(library->QueryValue(3), 3);
}

TEST(SimulatedLinkTest, RefusesUnknownPortsAndControlCharacters) {
    auto library = makeBrickLibrary();
    // Near misses of the known forms: "simulator" is not "sim", a tcp name needs a port from 1 to
    // 65535, so 0 and 65536 fall just outside, and a serial speed must be a number.
    for (const char* port : {"", "simulator", "tcp:host", "tcp:host:0", "tcp:host:65536",
                             "serial:", "serial:/dev/x@fast", "com1"})
        EXPECT_EQ(failureCode([&] { library->OpenLink(port); }), LinkError::UnknownPort) << port;

    // The link must be open first, or SendCommand would raise NotOpen and the check of the text
    // would not show.
    library->OpenLink("sim");
    // A line feed ends a request on a stream link, so the first text would pass for two requests.
    // The last one holds DEL (0x7f), which a test for codes below 0x20 alone would let through.
    for (std::string text :
         {std::string("sound 3\n1 hello 1"), std::string("out 2,1\r"), std::string("a\x7f")}) {
        std::int32_t a = 2;
        std::int32_t b = 0;
        EXPECT_EQ(failureCode([&] { library->SendCommand(text, a, b, OptionalValue::Omitted); }),
                  LinkError::InvalidCommand);
    }
}

TEST(SimulatedLinkTest, DefaultPortComesFromTheEnvironment) {
    auto library = makeBrickLibrary();
    std::string port;
    unsetenv("TARN_PORT");
    library->QueryDefaultPort(port);
    EXPECT_EQ(port, "sim");
    setenv("TARN_PORT", "", 1);
    library->QueryDefaultPort(port);
    EXPECT_EQ(port, "sim");
    // The variable is looked up at each call, not kept from when the library was made: the same
    // library answered "sim" a moment ago.
    setenv("TARN_PORT", "tcp:127.0.0.1:5055", 1);
    library->QueryDefaultPort(port);
    EXPECT_EQ(port, "tcp:127.0.0.1:5055");
    // The environment belongs to the whole process, so a value left here would reach tests that
    // run later in it.
    unsetenv("TARN_PORT");
}

} // namespace
} // namespace stiromat::link
