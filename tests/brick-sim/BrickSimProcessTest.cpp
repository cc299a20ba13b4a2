// SPDX-License-Identifier: GPL-3.0-or-later
// The brick-sim program: the library against it over TCP and over the
// pseudo-terminal it makes, with the same answers the in-process simulator
// gives and its rejections as the brick's own failures; serving beside the
// course window; a course file it cannot use; a client that falls silent;
// bad arguments; and waiting for a client without using the processor.

#include "support/ChildProcess.h"
#include "support/LineClient.h"
#include "support/OffscreenPlatform.h"

#include "base/Failure.h"
#include "link/BrickLibraryFactory.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <optional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace stiromat::brick_sim {
namespace {

using namespace std::chrono_literals;

std::int32_t command(tarn& library, std::string text) {
    std::int32_t first = 2;
    std::int32_t second = 0;
    return library.SendCommand(text, first, second, OptionalValue::Omitted);
}

// Over each stream, with and without the course window.
struct Way {
    bool pty = false;
    bool headless = true;
};

void PrintTo(const Way& way, std::ostream* out) {
    *out << (way.pty ? "pty" : "tcp") << (way.headless ? ", headless" : ", with window");
}

class BrickSim : public testing::TestWithParam<Way> {};

TEST_P(BrickSim, ServesTheSimulatedBrick) {
    const bool pty = GetParam().pty;
    std::vector<std::string> arguments = pty ? std::vector<std::string>{"--pty"}
                                             : std::vector<std::string>{"--listen", "127.0.0.1:0"};
    if (GetParam().headless)
        arguments.push_back("--headless");
    test::ChildProcess server(BRICK_SIM_PROGRAM, arguments,
                              {"STIROMAT_COURSE=", test::OffscreenPlatform});
    const auto announced = server.readLine(30s);
    ASSERT_TRUE(announced.has_value());
    const std::string port = pty ? "serial:" + *announced
                                 : "tcp:" + announced->substr(std::string("Listening on ").size());

    auto library = link::makeBrickLibraryWith({2000ms, 2000ms, 2000ms, 1000ms});
    library->OpenLink(port);
    EXPECT_EQ(library->QueryValue(6), 6);
    library->SelectBrickKind(5);
    EXPECT_EQ(library->QueryValue(6), 5);
    EXPECT_EQ(library->QueryValue(3), 1);
    command(*library, "senm 2,1,0");
    // The default course starts the model on its light track.
    EXPECT_GT(command(*library, "poll 9,1"), 44);
    EXPECT_EQ(command(*library, "poll 9,2"), 0);
    try {
        command(*library, "out 2,8");
        FAIL() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), sim::Simulator::RejectCode);
        EXPECT_EQ(failure.description(), "bad output mask");
        EXPECT_EQ(failure.helpFile(), "Tarn.hlp");
    }
    // A second client after the first has gone finds the same brick.
    library->CloseLink();
    library->OpenLink(port);
    EXPECT_EQ(library->QueryValue(6), 5);
}

INSTANTIATE_TEST_SUITE_P(Link, BrickSim,
                         testing::Values(Way{false, true}, Way{true, true}, Way{false, false},
                                         Way{true, false}),
                         [](const auto& instance) {
                             return std::string(instance.param.pty ? "Pty" : "Tcp") +
                                    (instance.param.headless ? "Headless" : "WithWindow");
                         });

constexpr auto Generous = 10s;

// Starts brick-sim on loopback TCP and connects to the port it announces.
struct Served {
    test::ChildProcess server;
    std::string address;
    std::optional<test::LineClient> client;

    Served(std::vector<std::string> arguments, std::vector<std::string> environment)
        : server(BRICK_SIM_PROGRAM, withListen(std::move(arguments)), std::move(environment)) {
        const std::string prefix = "Listening on ";
        const auto announced = server.readLine(30s);
        if (announced && announced->starts_with(prefix)) {
            address = announced->substr(prefix.size());
            client.emplace(address);
        }
    }
    static std::vector<std::string> withListen(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--listen", "127.0.0.1:0"});
        return arguments;
    }
    // The value of an ok reply, or nothing for any other answer.
    std::optional<std::int32_t> value(const std::string& request) {
        const auto reply = client->ask(request, Generous);
        const std::string ok = std::to_string(client->lastSequence()) + " ok ";
        if (!reply || !reply->starts_with(ok))
            return std::nullopt;
        return std::stoi(reply->substr(ok.size()));
    }
};

TEST(BrickSimWindow, ServesTheWorldWhileTheCourseWindowIsOpen) {
    Served served({}, {test::OffscreenPlatform, "STIROMAT_COURSE="});
    ASSERT_TRUE(served.client.has_value());
    EXPECT_EQ(served.client->ask("hello 1", Generous), "1 ok 1");
    EXPECT_EQ(served.client->ask("value 6", Generous), "2 ok 6");
    EXPECT_EQ(served.client->ask("value 3", Generous), "3 ok 1");
    EXPECT_EQ(served.client->ask("cmd 2 0 senm 2,1,0", Generous), "4 ok 0");
    EXPECT_EQ(served.client->ask("cmd 2 0 poll 9,2", Generous), "5 ok 0");

    // Forwards along the default course's first straight: the light
    // sensor stays on the track.
    EXPECT_EQ(served.value("cmd 2 0 dir 2,3"), 0);
    EXPECT_EQ(served.value("cmd 2 0 out 2,3"), 0);
    const auto forwardsUntil = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < forwardsUntil) {
        const auto light = served.value("cmd 2 0 poll 9,1");
        ASSERT_TRUE(light.has_value());
        EXPECT_GT(*light, 44);
        std::this_thread::sleep_for(50ms);
    }

    // Backwards the model passes the start and the track's end; the light
    // sensor then sees the dark ground, which only a moving world shows.
    EXPECT_EQ(served.value("cmd 2 0 dir 0,3"), 0);
    bool offTrack = false;
    const auto backwardsUntil = std::chrono::steady_clock::now() + 30s;
    while (!offTrack && std::chrono::steady_clock::now() < backwardsUntil) {
        const auto light = served.value("cmd 2 0 poll 9,1");
        ASSERT_TRUE(light.has_value());
        offTrack = *light < 44;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(offTrack);
    EXPECT_EQ(served.value("cmd 2 0 out 1,3"), 0);

    // Still answering, and still serving after a client has come and gone.
    EXPECT_EQ(served.value("value 3"), 1);
    served.client.reset();
    test::LineClient next(served.address);
    EXPECT_EQ(next.ask("hello 1", Generous), "1 ok 1");
}

TEST(BrickSimHeadless, ANewClientTakesOverFromOneThatFellSilent) {
    Served served({"--headless"}, {"STIROMAT_COURSE="});
    ASSERT_TRUE(served.client.has_value());
    EXPECT_EQ(served.client->ask("hello 1", Generous), "1 ok 1");
    // The first client keeps its connection but sends nothing more, as one
    // whose host has vanished would.
    test::LineClient next(served.address);
    EXPECT_EQ(next.ask("hello 1", Generous), "1 ok 1");
    EXPECT_EQ(next.ask("value 3", Generous), "2 ok 1");
    // The silent one has been let go.
    EXPECT_EQ(served.client->ask("value 3", Generous), std::nullopt);
}

TEST(BrickSimHeadless, WaitsForAPseudoTerminalClientWithoutSpinning) {
    test::ChildProcess server(BRICK_SIM_PROGRAM, {"--pty", "--headless"}, {"STIROMAT_COURSE="});
    const auto device = server.readLine(30s);
    ASSERT_TRUE(device.has_value());
    // A client comes and goes: the terminal's master side then reads as
    // hung up for good, which is what a careless loop would spin on.
    {
        const int terminal = ::open(device->c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(terminal, 0);
        const std::string hello = "1 hello 1\n";
        EXPECT_EQ(::write(terminal, hello.data(), hello.size()),
                  static_cast<ssize_t>(hello.size()));
        test::LineBuffer replies;
        const auto reply = replies.next(terminal, test::LineBuffer::Clock::now() + Generous);
        EXPECT_EQ(reply.line, "1 ok 1");
        ::close(terminal);
    }
    const double before = server.processorSeconds();
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(1s);
    EXPECT_LT(server.processorSeconds() - before, 0.3);
    EXPECT_TRUE(server.running());
}

struct BadArguments {
    std::vector<std::string> arguments;
    std::string problem;
};

void PrintTo(const BadArguments& bad, std::ostream* out) {
    for (const std::string& argument : bad.arguments)
        *out << "\"" << argument << "\" ";
}

class BrickSimArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(BrickSimArguments, AreRefusedWithTheUsage) {
    test::ChildProcess program(BRICK_SIM_PROGRAM, GetParam().arguments,
                               {"STIROMAT_COURSE=", test::OffscreenPlatform},
                               test::ChildProcess::Errors::Captured);
    const std::string errors = program.readErrors(Generous);
    const auto status = program.waitForEnd(Generous);
    ASSERT_TRUE(status.has_value()) << "still running";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    EXPECT_NE(errors.find(GetParam().problem), std::string::npos) << errors;
    EXPECT_NE(errors.find("\nUsage: brick-sim "), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BrickSimArguments,
    testing::Values(BadArguments{{"--frobnicate"}, "brick-sim: Unknown option 'frobnicate'."},
                    BadArguments{{"--headless", "--listen"}, "Missing value after '--listen'."},
                    BadArguments{{"--course"}, "Missing value after '--course'."},
                    BadArguments{{"--pty", "--board"}, "Missing value after '--board'."},
                    BadArguments{{"--board="}, "--board needs a firmware image"},
                    BadArguments{{"--listen", "70000"}, "not a number from 0 to 65535"},
                    BadArguments{{"--listen", "127.0.0.1:65536"}, "not a number from 0 to 65535"},
                    BadArguments{{"--listen", "127.0.0.1:"}, "not a number from 0 to 65535"},
                    BadArguments{{"--listen=127.0.0.1:+80"}, "not a number from 0 to 65535"},
                    BadArguments{{"--listen", ""}, "not a number from 0 to 65535"},
                    BadArguments{{"--listen", ":5055"}, "no host"},
                    BadArguments{{"--pty", "--listen", "127.0.0.1:0"}, "cannot be used together"},
                    BadArguments{{"--listen=127.0.0.1:0", "--pty"}, "cannot be used together"}));

TEST(BrickSimHeadless, ServesTheDefaultCourseWhenTheCourseCannotBeRead) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bad = QDir(folder.path()).filePath("bad");
    for (const char* suffix : {".txt", ".png"}) {
        QFile file(bad + suffix);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("start 10 10 0\nfinish 1 1 1 1\nnot a picture\n");
    }
    for (const std::string& course : {bad.toStdString(), folder.path().toStdString() + "/none"}) {
        SCOPED_TRACE(course);
        // No display at all: headless needs none.
        Served served({"--headless", "--course", course},
                      {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
        ASSERT_TRUE(served.client.has_value());
        EXPECT_EQ(served.client->ask("hello 1", Generous), "1 ok 1");
        // The default course starts the model on its light track.
        const auto light = served.value("cmd 2 0 poll 9,1");
        ASSERT_TRUE(light.has_value());
        EXPECT_GT(*light, 44);
    }
}

} // namespace
} // namespace stiromat::brick_sim
