// The brick-sim program: the library against it over TCP and over the
// pseudo-terminal it makes, with the same answers the in-process simulator
// gives and its rejections as the brick's own failures; serving beside the
// course window; and a course file it cannot use.

#include "ChildProcess.h"
#include "LineClient.h"

#include "app/Failure.h"
#include "platform/link/BrickLibraryFactory.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace stiromat::sim {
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
                              {"STIROMAT_COURSE=", "QT_QPA_PLATFORM=offscreen"});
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
        EXPECT_EQ(failure.code(), Simulator::RejectCode);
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
    std::optional<test::LineClient> client;

    Served(std::vector<std::string> arguments, std::vector<std::string> environment)
        : server(BRICK_SIM_PROGRAM, withListen(std::move(arguments)), std::move(environment)) {
        const std::string prefix = "Listening on ";
        const auto announced = server.readLine(30s);
        if (announced && announced->starts_with(prefix))
            client.emplace(announced->substr(prefix.size()));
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
    Served served({}, {"QT_QPA_PLATFORM=offscreen", "STIROMAT_COURSE="});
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

    // Still answering, and still there after a client has come and gone.
    EXPECT_EQ(served.value("value 3"), 1);
    served.client.reset();
    EXPECT_TRUE(served.server.running());
}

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
} // namespace stiromat::sim
