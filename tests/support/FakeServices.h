// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ClockInterface.h"
#include "base/HelpInterface.h"
#include "base/JoystickInterface.h"
#include "base/MessageBoxInterface.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stiromat::test {

// Records each box shown; onShow runs while the box would be open.
class FakeMessageBox : public MessageBoxInterface {
public:
    std::vector<std::string> shown;
    std::function<void(const std::string&)> onShow;

    void show(const std::string& text, const std::string& title) override {
        // The entry goes in before onShow runs, so a callback that looks at shown already finds
        // the open box there.
        shown.push_back(title + ": " + text);
        if (onShow)
            onShow(text);
    }
};

class FakeHelp : public HelpInterface {
public:
    std::vector<std::string> requests;
    void showHelp(const std::string& helpFile, int command) override {
        // Help file "a.hlp" with command 3 is kept as "a.hlp 3".
        requests.push_back(helpFile + " " + std::to_string(command));
    }
};

class FakeClock : public ClockInterface {
public:
    TimeOfDay time{12, 0, 0};
    TimeOfDay now() override { return time; }
    void advance(int seconds) {
        // Counts in seconds since midnight and wraps at a day's 86400: 23:59:50 advanced by 20
        // gives 86410 % 86400 = 10, so 00:00:10. The sum must not fall below zero, since % would
        // keep the minus sign.
        int total = ((time.hour * 60 + time.minute) * 60 + time.second + seconds) % 86400;
        time = {total / 3600, total / 60 % 60, total % 60};
    }
};

// Answers with its position while present, and counts how often it is asked.
class FakeJoystick : public JoystickInterface {
public:
    bool present = true;
    JoystickReading position{32728, 32728};
    int reads = 0;
    std::optional<JoystickReading> read() override {
        // Counted before the presence check, so asking an absent joystick counts too.
        ++reads;
        if (!present)
            return std::nullopt;
        return position;
    }
};

} // namespace stiromat::test
