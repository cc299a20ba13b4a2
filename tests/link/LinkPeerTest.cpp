// SPDX-License-Identifier: GPL-3.0-or-later
// The stream backends against a scripted peer, over loopback TCP and over a
// pseudo-terminal: the bytes of each request, every form of reply, broken
// replies, silence, a dropped stream and a peer that comes back.

#include "PeerSteps.h"
#include "ReplyCases.h"
#include "support/ScriptedPeer.h"

#include "base/Failure.h"
#include "link/BrickLibraryFactory.h"
#include "link/LinkFailure.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stiromat::link {
namespace {

using namespace std::chrono_literals;
using test::attempt;
using test::command;
using test::deviceOf;
using test::greet;
using test::mediumName;
using test::Outcome;
using test::ScriptedPeer;
using Clock = std::chrono::steady_clock;

// Bounds generous enough for a loaded machine wherever nothing is meant to
// time out. The stop sent as the link closes is not what these tests look
// at: its answer is hardly waited for.
constexpr LinkTimings Patient{2000ms, 2000ms, 2000ms, 300ms, 2500ms, 4000ms, 10ms};

// --- Each request kind travels as its exact line. ---

struct RequestCase {
    const char* name;
    std::function<std::int32_t(tarn&)> operation;
    const char* line;
};

const std::vector<RequestCase> requestCases = {
    {"value", [](tarn& l) { return l.QueryValue(6); }, "2 value 6"},
    {"negativeValue", [](tarn& l) { return l.QueryValue(-1); }, "2 value -1"},
    {"kind",
     [](tarn& l) {
         l.SelectBrickKind(5);
         return 0;
     },
     "2 kind 5"},
    {"cmd", [](tarn& l) { return command(l, "sent 0,1"); }, "2 cmd 2 0 sent 0,1"},
    {"cmdSound", [](tarn& l) { return command(l, "sound 3", 0, 0); }, "2 cmd 0 0 sound 3"},
    {"cmdTextVerbatim", [](tarn& l) { return command(l, "poll  9,2 "); }, "2 cmd 2 0 poll  9,2 "},
};

class RequestBytes : public testing::TestWithParam<std::tuple<ScriptedPeer::Medium, RequestCase>> {
};

TEST_P(RequestBytes, TravelsAsItsExactLine) {
    const auto& [medium, request] = GetParam();
    ScriptedPeer peer(medium);
    peer.start([&](ScriptedPeer& p) {
        greet(p);
        p.expect(request.line);
        p.send("2 ok\n");
    });
    auto library = makeBrickLibraryWith(Patient);
    library->OpenLink(peer.portName());
    const Outcome outcome = attempt([&] { return request.operation(*library); });
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
    EXPECT_EQ(outcome.description, "");
}

INSTANTIATE_TEST_SUITE_P(Link, RequestBytes,
                         testing::Combine(testing::Values(ScriptedPeer::Medium::Tcp,
                                                          ScriptedPeer::Medium::Pty),
                                          testing::ValuesIn(requestCases)),
                         [](const auto& instance) {
                             return mediumName(std::get<0>(instance.param)) + "_" +
                                    std::get<1>(instance.param).name;
                         });

// --- Every form of reply, good or broken, as it comes over each medium. ---
// (How pieces of a reply are put together is the stream connection's, and
// its own tests hand it each piece in a read of its own.)

using test::ReplyCase;
using test::replyCases;

std::string joined(const std::vector<std::string>& chunks) {
    std::string all;
    for (const std::string& chunk : chunks)
        all += chunk;
    return all;
}

class Replies : public testing::TestWithParam<std::tuple<ScriptedPeer::Medium, ReplyCase>> {};

TEST_P(Replies, AreReadAsTheProtocolSays) {
    const auto& [medium, reply] = GetParam();
    ScriptedPeer peer(medium);
    peer.start([&](ScriptedPeer& p) {
        greet(p);
        p.expect("2 cmd 2 0 poll 9,1");
        p.send(joined(reply.chunks));
        if (!reply.streamSurvives) {
            p.hangUp();
            return;
        }
        p.expect("3 value 3");
        p.send("3 ok 1\n");
    });
    auto library = makeBrickLibraryWith(Patient);
    library->OpenLink(peer.portName());
    const Outcome outcome = attempt([&] { return command(*library, "poll 9,1"); });
    EXPECT_EQ(outcome.value, reply.expected.value);
    EXPECT_EQ(outcome.code, reply.expected.code);
    EXPECT_EQ(outcome.description, reply.expected.description);
    EXPECT_EQ(outcome.helpFile, reply.expected.helpFile);

    const Outcome after = attempt([&] { return library->QueryValue(3); });
    if (reply.streamSurvives)
        EXPECT_EQ(after.value, 1);
    else
        EXPECT_EQ(after.code, LinkError::LinkLost);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Link, Replies,
                         testing::Combine(testing::Values(ScriptedPeer::Medium::Tcp,
                                                          ScriptedPeer::Medium::Pty),
                                          testing::ValuesIn(replyCases())),
                         [](const auto& instance) {
                             return mediumName(std::get<0>(instance.param)) + "_" +
                                    std::get<1>(instance.param).name;
                         });

// --- Timing and link states. ---

class LinkOver : public testing::TestWithParam<ScriptedPeer::Medium> {};

TEST_P(LinkOver, DropsALateReplyAfterATimeout) {
    ScriptedPeer peer(GetParam());
    peer.start([](ScriptedPeer& p) {
        greet(p);
        p.expect("2 value 6");
        // The next request shows that the first one has timed out.
        p.expect("3 value 3");
        p.send("2 ok 6\n3 ok 1\n");
    });
    auto library = makeBrickLibraryWith({1000ms, 2000ms, 2000ms, 1000ms});
    library->OpenLink(peer.portName());
    EXPECT_EQ(attempt([&] { return library->QueryValue(6); }).code, LinkError::NotResponding);
    EXPECT_EQ(attempt([&] { return library->QueryValue(3); }).value, 1);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

TEST_P(LinkOver, ASilentPeerCostsATickWellUnderASecond) {
    ScriptedPeer peer(GetParam());
    peer.start([medium = GetParam()](ScriptedPeer& p) {
        p.accept();
        for (int requests = 0; requests < 6;) {
            const auto line = p.readLine();
            if (!line) {
                // A client whose opening gave up comes back on a new
                // connection.
                if (medium != ScriptedPeer::Medium::Tcp || !p.accept())
                    return;
                continue;
            }
            if (*line == "1 hello 1")
                p.send("1 ok 1\n");
            else
                ++requests;
        }
    });
    // The game's bounds. The opening is not what this test looks at: a
    // loaded machine may keep a greeting past its quarter second, so it is
    // tried again, and the peer greets each try.
    auto library = makeBrickLibrary();
    bool opened = false;
    for (int tries = 0; tries < 5 && !opened; ++tries)
        opened = attempt([&] {
                     library->OpenLink(peer.portName());
                     return 0;
                 }).code == 0;
    ASSERT_TRUE(opened);
    const std::vector<std::string> tick = {"dir 2,3",     "out 1,4",  "out 2,3",
                                           "setv 31,2,1", "poll 9,2", "poll 9,1"};
    const auto start = Clock::now();
    for (std::size_t i = 0; i < tick.size(); ++i) {
        const auto before = Clock::now();
        EXPECT_EQ(attempt([&] { return command(*library, tick[i]); }).code,
                  LinkError::NotResponding);
        const auto waited = Clock::now() - before;
        EXPECT_GE(waited, i == 0 ? 240ms : 45ms) << tick[i];
        EXPECT_LT(waited, i == 0 ? 600ms : 250ms) << tick[i];
    }
    EXPECT_LT(Clock::now() - start, 1000ms);
    peer.waitDone();
}

TEST_P(LinkOver, ReopensWhenThePeerComesBack) {
    ScriptedPeer peer(GetParam());
    peer.start([](ScriptedPeer& p) {
        greet(p);
        p.expect("2 value 6");
        p.send("2 ok 6\n");
        // Gone while a request waits for its answer.
        p.expect("3 value 3");
        p.hangUp();
        p.accept();
        p.expect("1 hello 1");
        p.send("1 ok 1\n");
        p.expect("2 value 3");
        p.send("2 ok 1\n");
    });
    // The reopen interval counts from opening; it outlasts the steps before
    // the drop even on a loaded machine.
    auto library = makeBrickLibraryWith({2000ms, 2000ms, 2000ms, 1500ms});
    library->OpenLink(peer.portName());
    EXPECT_EQ(attempt([&] { return library->QueryValue(6); }).value, 6);
    const auto lost = attempt([&] { return library->QueryValue(3); });
    EXPECT_EQ(lost.code, LinkError::LinkLost);
    EXPECT_EQ(lost.helpFile, "Tarn.hlp");

    // Within the reopen interval the link fails at once, without traffic.
    const auto before = Clock::now();
    EXPECT_EQ(attempt([&] { return library->QueryValue(3); }).code, LinkError::LinkLost);
    EXPECT_LT(Clock::now() - before, 100ms);

    std::this_thread::sleep_for(1600ms);
    EXPECT_EQ(attempt([&] { return library->QueryValue(3); }).value, 1);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Link, LinkOver,
                         testing::Values(ScriptedPeer::Medium::Tcp, ScriptedPeer::Medium::Pty),
                         [](const auto& instance) { return mediumName(instance.param); });

// --- Opening. ---

TEST(LinkOpening, NamesThePortAndTheReasonWhenItCannotOpen) {
    std::string refused;
    {
        ScriptedPeer gone(ScriptedPeer::Medium::Tcp);
        refused = gone.portName();
    }

    for (const std::string& port : {std::string("serial:/nonexistent/brick"), refused}) {
        auto library = makeBrickLibraryWith(Patient);
        const Outcome outcome = attempt([&] {
            library->OpenLink(port);
            return 0;
        });
        EXPECT_EQ(outcome.code, LinkError::CannotOpen) << port;
        EXPECT_TRUE(outcome.description.starts_with("Cannot open " + port + ": "))
            << outcome.description;
        EXPECT_GT(outcome.description.size(), ("Cannot open " + port + ": ").size());
        EXPECT_EQ(outcome.helpFile, "Tarn.hlp");
        // Down, not closed: the status item is no longer answered locally.
        EXPECT_EQ(attempt([&] { return library->QueryValue(3); }).code, LinkError::LinkLost);
    }
}

// --- A board that restarts when its serial port opens. ---

// Swallows what comes while it starts, as an Arduino's bootloader does.
void startUp(ScriptedPeer& p, std::chrono::milliseconds lasting) {
    const auto started = ScriptedPeer::Clock::now() + lasting;
    while (ScriptedPeer::Clock::now() < started)
        p.readLine(std::chrono::duration_cast<std::chrono::milliseconds>(
            started - ScriptedPeer::Clock::now()));
}

TEST(LinkOpening, GreetsASerialPeerAgainWhileItStartsUp) {
    ScriptedPeer peer(ScriptedPeer::Medium::Pty);
    peer.start([](ScriptedPeer& p) {
        p.accept();
        startUp(p, 800ms);
        p.expect("1 hello 1");
        p.send("1 ok 1\n");
        p.expect("2 value 3");
        p.send("2 ok 1\n");
    });
    auto library = makeBrickLibraryWith({1000ms, 50ms, 1000ms, 1000ms});
    const auto before = Clock::now();
    library->OpenLink(peer.portName());
    EXPECT_GE(Clock::now() - before, 800ms);
    EXPECT_EQ(attempt([&] { return library->QueryValue(3); }).value, 1);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

TEST(LinkOpening, GreetsASerialPeerAgainAfterItsBootloaderAnsweredTheGreeting) {
    ScriptedPeer peer(ScriptedPeer::Medium::Pty);
    peer.start([](ScriptedPeer& p) {
        p.accept();
        p.expect("1 hello 1");
        // What an Arduino's bootloader makes of the greeting, run together
        // with the firmware's first line once it has started.
        p.send("\x14\x10# stiromat brick, link protocol 1\n");
        p.expect("1 hello 1");
        p.send("1 ok 1\n");
        p.expect("2 value 3");
        p.send("2 ok 1\n");
    });
    auto library = makeBrickLibraryWith({1000ms, 50ms, 1000ms, 1000ms});
    library->OpenLink(peer.portName());
    EXPECT_EQ(attempt([&] { return library->QueryValue(3); }).value, 1);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

// The board's version report, as the stock Firmata sketch sends it when it
// starts, and its name.
std::string firmataAnnouncement() {
    std::string bytes = "\xF9\x02\x05\xF0\x79\x02\x05";
    for (const char c : std::string("StandardFirmata.ino"))
        bytes += {c, '\0'};
    return bytes + "\xF7";
}

TEST(LinkOpening, SaysWhenASerialBoardSpeaksFirmata) {
    ScriptedPeer peer(ScriptedPeer::Medium::Pty);
    peer.start([](ScriptedPeer& p) {
        p.accept();
        p.expect("1 hello 1");
        p.send(firmataAnnouncement());
        // The sketch takes no notice of the text after that.
        startUp(p, 500ms);
    });
    auto library = makeBrickLibraryWith({300ms, 50ms, 300ms, 5000ms});
    const Outcome opened = attempt([&] {
        library->OpenLink(peer.portName());
        return 0;
    });
    EXPECT_EQ(opened.code, LinkError::NotResponding);
    EXPECT_EQ(opened.description, "Brick not responding: the board speaks Firmata; use firmata:" +
                                      deviceOf(peer.portName()) + "@115200");
    // It is said until an opening succeeds.
    const Outcome next = attempt([&] { return library->QueryValue(6); });
    EXPECT_EQ(next.code, LinkError::LinkLost);
    EXPECT_EQ(next.description, "Link lost: " + opened.description);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

TEST(LinkOpening, WaitsForNoStartUpOverTcpNorWhenReopening) {
    ScriptedPeer tcp(ScriptedPeer::Medium::Tcp);
    tcp.start([](ScriptedPeer& p) {
        p.accept();
        startUp(p, 1500ms);
    });
    auto library = makeBrickLibraryWith({300ms, 50ms, 300ms, 300ms});
    auto before = Clock::now();
    EXPECT_EQ(attempt([&] {
                  library->OpenLink(tcp.portName());
                  return 0;
              }).code,
              LinkError::NotResponding);
    EXPECT_LT(Clock::now() - before, 800ms);
    tcp.waitDone();

    // A serial peer gone silent after its opening is tried once a reopen
    // falls due, not waited for: a run's tick must not stall.
    ScriptedPeer pty(ScriptedPeer::Medium::Pty);
    pty.start([](ScriptedPeer& p) {
        greet(p);
        p.expect("2 value 6");
        p.hangUp();
        p.accept();
        startUp(p, 2000ms);
    });
    library->OpenLink(pty.portName());
    EXPECT_EQ(attempt([&] { return library->QueryValue(6); }).code, LinkError::LinkLost);
    std::this_thread::sleep_for(400ms);
    before = Clock::now();
    EXPECT_EQ(attempt([&] { return library->QueryValue(6); }).code, LinkError::LinkLost);
    EXPECT_LT(Clock::now() - before, 800ms);
    pty.waitDone();
}

// Whether the terminal behind a port name drops its lines at the last
// close; with hangUp given, makes it so or not first.
bool hangsUpOnClose(const std::string& portName, std::optional<bool> hangUp = std::nullopt) {
    const int fd = ::open(portName.substr(std::string("serial:").size()).c_str(),
                          O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios settings{};
    if (fd < 0 || ::tcgetattr(fd, &settings) != 0)
        return false;
    if (hangUp) {
        if (*hangUp)
            settings.c_cflag |= HUPCL;
        else
            settings.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        ::tcsetattr(fd, TCSANOW, &settings);
    }
    ::close(fd);
    return (settings.c_cflag & HUPCL) != 0;
}

TEST(LinkOpening, LeavesASerialLineUpWhenItCloses) {
    ScriptedPeer peer(ScriptedPeer::Medium::Pty);
    // As a serial adapter's line starts out.
    ASSERT_TRUE(hangsUpOnClose(peer.portName(), true));
    peer.start([](ScriptedPeer& p) { greet(p); });
    auto library = makeBrickLibraryWith(Patient);
    library->OpenLink(peer.portName());
    EXPECT_FALSE(hangsUpOnClose(peer.portName()));
    library->CloseLink();
    EXPECT_FALSE(hangsUpOnClose(peer.portName()));
    peer.waitDone();
}

} // namespace
} // namespace stiromat::link

namespace stiromat::link {
namespace {

TEST(LinkByName, AHostNameReachesAPeerOnTheIpv4Loopback) {
    ScriptedPeer peer(ScriptedPeer::Medium::Tcp);
    peer.start([](ScriptedPeer& p) {
        greet(p);
        p.expect("2 value 3");
        p.send("2 ok 1\n");
    });
    std::string port = peer.portName();
    port.replace(port.find("127.0.0.1"), 9, "localhost");
    auto library = makeBrickLibraryWith(Patient);
    library->OpenLink(port);
    EXPECT_EQ(attempt([&] { return library->QueryValue(3); }).value, 1);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

} // namespace
} // namespace stiromat::link
