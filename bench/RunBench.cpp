// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/Form.h"
#include "link/BrickLibraryFactory.h"
#include "support/FakeBrick.h"
#include "support/FakeServices.h"

#include <benchmark/benchmark.h>

#include <string>

namespace stiromat {
namespace {

struct Bench {
    test::FakeMessageBox messageBox;
    test::FakeHelp help;
    test::FakeClock clock;
    test::FakeJoystick joystick;
};

// One drive tick against the in-process simulated brick: the joystick
// reading, the four commands, the two polls and the window texts.
void DriveTick(benchmark::State& state) {
    Bench services;
    Form form({[] { return link::makeBrickLibrary(); }, services.messageBox, services.help,
               services.clock, services.joystick});
    form.Load();
    form.Activate();
    form.typed(Control::Text3, "A");
    form.typed(Control::Text4, "B");
    form.typed(Control::Text5, "C");
    form.clickStart();
    std::uint32_t x = 0;
    for (auto _ : state) {
        // Alternate the stick so that every other tick changes the motor set.
        services.joystick.position = {x, 0};
        x ^= 65535;
        form.timer();
    }
}
BENCHMARK(DriveTick);

// FinishRun with 10,000 entries already in the high-score list.
void FinishRunWithLongList(benchmark::State& state) {
    Bench services;
    test::FakeBrick* brick = nullptr;
    Form form({[&brick] {
                   auto made = std::make_unique<test::FakeBrick>();
                   brick = made.get();
                   return made;
               },
               services.messageBox, services.help, services.clock, services.joystick});
    form.Load();
    form.typed(Control::Text3, "Speler");
    form.typed(Control::Text4, "Straat 1");
    form.typed(Control::Text5, "1234 Plaats");
    for (int i = 0; i < 10000; ++i)
        form.controls().addEntry(std::to_string(100 + i % 900) + "  Speler " + std::to_string(i));
    StatusLine status(form.controls(), services.messageBox);
    FormContext context{form.state(),        form.controls(), status,
                        services.messageBox, services.clock,  services.joystick};
    RunControl run(context);
    int seconds = 0;
    for (auto _ : state) {
        form.controls().setText(Control::LblTijd, std::to_string(seconds++ % 900));
        run.FinishRun();
        state.PauseTiming();
        brick->calls.clear();
        brick->commands.clear();
        services.messageBox.shown.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(FinishRunWithLongList)->Iterations(2000);

} // namespace
} // namespace stiromat

BENCHMARK_MAIN();
