// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace stiromat {

// The help engine: shows a help file at a topic. Finding the file, choosing
// a viewer and telling the user when neither works is the engine's own
// business; the core only asks.
class HelpInterface {
public:
    virtual ~HelpInterface() = default;
    static constexpr int ContentsTopic = 3;
    virtual void showHelp(const std::string& helpFile, int command) = 0;
};

} // namespace stiromat
