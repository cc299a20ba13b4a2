// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace stiromat::test {

// The stock StandardFirmata image for the Uno, fetched and checked by
// tools/fetch-firmata.sh into a cache outside the source tree, once per
// test process. Without it, the reason why, for the test to skip with.
struct FetchedImage {
    std::string path;
    std::string reason;
};
const FetchedImage& standardFirmata();

} // namespace stiromat::test
