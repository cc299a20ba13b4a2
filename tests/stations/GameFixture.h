// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "stations/StationFixture.h"

#include "app/StationHost.h"
#include "event/GameRecord.h"
#include "form/Form.h"
#include "support/FakeBrick.h"
#include "support/FakeServices.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace stiromat::test {

// The game as main() puts it together with a broker, without its window:
// the record, the station's link attached to the form, the form over a
// fake brick and a clock moved by hand, a tick every 150 ms while asked.
class Game {
public:
    // Without a broker, the game keeps its runs in its record alone.
    Game(const EventBroker* broker, const std::string& record, const std::string& station)
        : record_(record, station) {
        GameOptions options;
        options.event.recordPath = record;
        options.event.station = station;
        options.broker.event = Event;
        if (broker)
            options.broker.settings = settingsFor(*broker, station);
        host_.open(options, record_);
        form_ = std::make_unique<Form>(FormServices{[this] {
                                                        auto made = std::make_unique<FakeBrick>();
                                                        brick_ = made.get();
                                                        return made;
                                                    },
                                                    messageBox, help_, clock, joystick_,
                                                    host_.record()});
        form_->Load();
        host_.attach(*form_);
        ticks_.setInterval(150);
        ticks_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks_, &QTimer::timeout, [this] {
            if (onTick)
                onTick();
            form_->timer();
        });
    }

    void start(const std::string& name) {
        form_->typed(Control::Text3, name);
        form_->typed(Control::Text4, "Dorpsstraat 1");
        form_->typed(Control::Text5, "1234 AB Orn");
        form_->clickStart();
        ticks_.start();
    }
    // The model on the dark floor: ten penalty points a tick.
    void offTheTrack(bool off) {
        form_->state().PenaltyThreshold = 50;
        brick_->commandResult = [off](const std::string& command) {
            return command == "poll 9,1" ? (off ? 10 : 90) : 0;
        };
    }
    // The next tick crosses the finish.
    void finish() {
        brick_->commandResult = [](const std::string& command) {
            return command == "poll 9,2" ? 1 : 90;
        };
    }
    const Form& form() const { return *form_; }

    FakeMessageBox messageBox;
    FakeClock clock;
    // Before each tick.
    std::function<void()> onTick;

private:
    FakeHelp help_;
    FakeJoystick joystick_;
    FakeBrick* brick_ = nullptr;
    event::GameRecord record_;
    StationHost host_;
    std::unique_ptr<Form> form_;
    QTimer ticks_;
};

} // namespace stiromat::test
