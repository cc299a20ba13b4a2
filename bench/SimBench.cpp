// SPDX-License-Identifier: GPL-3.0-or-later
#include "course-window/CourseWindow.h"
#include "sim/Simulator.h"
#include "sim/World.h"
#include "support/OffscreenPlatform.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <string>

using namespace std::chrono_literals;
using stiromat::sim::Course;
using stiromat::sim::Outputs;
using stiromat::sim::Simulator;
using stiromat::sim::World;

namespace {

Outputs bothWheels(bool right, bool left) {
    Outputs outputs{};
    outputs[0] = {right, true};
    outputs[1] = {left, true};
    return outputs;
}

// One fixed step of a driving model, turning now and then so that it
// neither stands at a wall nor keeps one heading.
void WorldStep(benchmark::State& state) {
    World world(Course::makeDefault());
    int count = 0;
    for (auto _ : state) {
        if (++count % 64 == 0)
            world.setOutputs(bothWheels(true, count % 128 != 0));
        world.step();
        benchmark::DoNotOptimize(world.sensorPercent(1));
    }
}
BENCHMARK(WorldStep);

// One frame of the course window at its default size while the model
// drives: the brick's time moves on, and the whole window is drawn into a
// picture as the screen would get it.
void CourseWindowFrame(benchmark::State& state) {
    World world(Course::makeDefault());
    Simulator simulator(world);
    std::chrono::milliseconds now{0};
    stiromat::course_window::CourseWindow window(world, [&now] { return now; });
    window.setSimulator(&simulator);
    window.resize(window.sizeHint());
    window.show();
    QImage picture(window.size(), QImage::Format_ARGB32_Premultiplied);
    int count = 0;
    for (auto _ : state) {
        if (count++ % 20 == 0) {
            simulator.command("dir 2,3", now);
            simulator.command(count % 40 == 1 ? "out 2,3" : "out 2,1", now);
        }
        now += 33ms;
        window.frame();
        window.render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["width"] = window.width();
    state.counters["height"] = window.height();
}
BENCHMARK(CourseWindowFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    static std::string platform = stiromat::test::OffscreenPlatform;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        putenv(platform.data());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
