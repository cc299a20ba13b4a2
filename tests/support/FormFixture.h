// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "form/Form.h"
#include "support/FakeBrick.h"
#include "support/FakeEventRecord.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stiromat::test {

// A loaded Form over fakes, recording every text the status line showed.
class FormFixture : public ::testing::Test, private ControlsListener {
protected:
    FakeMessageBox messageBox;
    FakeHelp help;
    FakeClock clock;
    FakeJoystick joystick;
    FakeEventRecord record;
    // Not owned: it points into the brick whose unique_ptr the factory below hands to the form,
    // and is null until the form calls that factory. A later call points it at the newer brick.
    FakeBrick* brick = nullptr;
    // Stands after the fakes and brick, so that they exist when the form is built and outlive it
    // when members are destroyed in reverse order.
    Form form{{[this] {
                   auto made = std::make_unique<FakeBrick>();
                   brick = made.get();
                   return made;
               },
               messageBox, help, clock, joystick, record}};
    std::vector<std::string> statusTexts;

    FormFixture() {
        // Loading comes before the listener is set, so texts written by Load() do not reach
        // statusTexts.
        form.Load();
        form.controls().setListener(this);
    }

    Controls& controls() { return form.controls(); }
    WindowState& state() { return form.state(); }
    const std::string& text(Control control) { return form.controls().text(control); }
    const std::string& status() { return text(Control::txtResult); }

    // Fills the three player boxes so that "Start" starts a run.
    void enterPlayer() {
        form.typed(Control::Text3, "Anna");
        form.typed(Control::Text4, "Dorpsstraat 1");
        form.typed(Control::Text5, "1234 AB Ergens");
    }

    // Needs a brick already made, as it goes through the pointer. Help requests, joystick reads
    // and the event record keep what they have.
    void forgetCalls() {
        brick->calls.clear();
        brick->commands.clear();
        messageBox.shown.clear();
        statusTexts.clear();
    }

private:
    void textChanged(Control control) override {
        if (control == Control::txtResult)
            statusTexts.push_back(form.controls().text(control));
    }
    void entryInserted(std::size_t) override {}
    void runStateChanged() override {}
};

inline const std::string NoHelpBox = "Stiromat: No Err.HelpFile";
// The code lies above the largest int32, so the cast makes it negative: -2147220987.
inline const Failure LibraryFailure{static_cast<std::int32_t>(0x80040205u), "Link lost",
                                    "Tarn.hlp"};
inline const Failure BareFailure{91, "Object gone", ""};

} // namespace stiromat::test
