// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace stiromat::board::test {

// The images the board tests run: the probe (images/probe.c), its build
// that never sleeps, the brick firmware when it was built, the stock
// bootloader of the Arduino core for the ATmega328P that listens at 57600
// baud (the Duemilanove's), where that core is installed, and the brick
// firmware built to hang.
inline std::string probeHex() {
    return std::string(BOARD_IMAGES_DIR) + "/probe.hex";
}
inline std::string busyProbeHex() {
    return std::string(BOARD_IMAGES_DIR) + "/probe-busy.hex";
}
inline std::string brickHex() {
    return BRICK_HEX;
}
inline std::string bootloaderHex() {
    return BOOTLOADER_HEX;
}
// The brick firmware built to hang once it has switched a wheel on, alone
// or behind a bootloader: "brick-hangs", "atmegaboot-brick-hangs",
// "optiboot-brick-hangs", "optiboot-brick-hangs-interrupts-off".
inline std::string hangingBrickHex(const std::string& name) {
    return std::string(BOARD_IMAGES_DIR) + "/" + name + ".hex";
}

} // namespace stiromat::board::test

// Skips the test when an image was not built (no avr-gcc, no firmware).
#define SKIP_WITHOUT_IMAGE(path)                                                                   \
    do {                                                                                           \
        if (!std::filesystem::exists(path))                                                        \
            GTEST_SKIP() << (path) << " was not built";                                            \
    } while (false)
