// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace stiromat::link {
namespace {

struct Form {
    const char* text;
    // Nothing for a name of no known form.
    std::optional<PortName::Kind> kind;
    // The host for a Tcp row, the device for a Serial or Firmata row. Rows of other kinds leave it
    // out, and the loop then never compares it.
    const char* where = "";
    std::int32_t baud = 0;
};

TEST(PortName, TakesApartEachFormAndRefusesTheRest) {
    using Kind = PortName::Kind;
    // A name without "@" gets the default speed of its kind: 115200 for serial, 57600 for firmata.
    // The refused rows each break one rule: no device, no digits after "@", a speed of zero or
    // below, a space in the device, no colon, or a capital in the prefix, which is matched by
    // case.
    const Form forms[] = {
        {"sim", Kind::Simulator},
        {"tcp:brick.local:5055", Kind::Tcp, "brick.local"},
        {"serial:/dev/ttyACM0", Kind::Serial, "/dev/ttyACM0", 115200},
        {"serial:/dev/ttyUSB1@9600", Kind::Serial, "/dev/ttyUSB1", 9600},
        {"firmata:/dev/ttyACM0", Kind::Firmata, "/dev/ttyACM0", 57600},
        {"firmata:COM3@115200", Kind::Firmata, "COM3", 115200},
        {"firmata:", std::nullopt},
        {"firmata:/dev/x@", std::nullopt},
        {"firmata:/dev/x@0", std::nullopt},
        {"firmata:/dev/x@-1", std::nullopt},
        {"firmata:/dev/my board", std::nullopt},
        {"firmata", std::nullopt},
        {"Firmata:/dev/ttyACM0", std::nullopt},
    };
    for (const Form& form : forms) {
        const auto name = PortName::parse(form.text);
        // Has to be an ASSERT: once both sides agree, a parsed name implies that form.kind holds a
        // value, so the dereference below is sound.
        ASSERT_EQ(name.has_value(), form.kind.has_value()) << form.text;
        if (!name)
            continue;
        EXPECT_EQ(name->kind, *form.kind) << form.text;
        EXPECT_EQ(name->text, form.text);
        if (name->kind == Kind::Tcp) {
            EXPECT_EQ(name->host, form.where) << form.text;
        }
        if (name->kind == Kind::Serial || name->kind == Kind::Firmata) {
            EXPECT_EQ(name->device, form.where) << form.text;
            EXPECT_EQ(name->baud, form.baud) << form.text;
        }
    }
}

TEST(PortName, NamesTheFirmataPortOfASerialOne) {
    // The two kinds differ in default speed, so the speed must be carried over, not the text. A
    // bare serial name means 115200, which firmata has to spell out as "@115200"; 57600 is
    // firmata's own default and is dropped; 9600 is neither default and stays.
    for (const auto& [serial, firmata] :
         {std::pair{"serial:/dev/ttyACM0@57600", "firmata:/dev/ttyACM0"},
          std::pair{"serial:/dev/ttyACM0", "firmata:/dev/ttyACM0@115200"},
          std::pair{"serial:COM3@9600", "firmata:COM3@9600"}}) {
        const std::string name = firmataPortName(*PortName::parse(serial));
        EXPECT_EQ(name, firmata) << serial;
        EXPECT_TRUE(PortName::parse(name)) << name;
    }
}

} // namespace
} // namespace stiromat::link
