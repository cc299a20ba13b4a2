// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a link to a peer: a port that cannot be opened is named with the
// reason, a serial board that restarts as its port opens is greeted until
// it answers, one that speaks Firmata is told apart, nothing is waited for
// over TCP nor when reopening, a serial line is left up when the link
// closes, and a host name reaches a peer on the loopback.

#include "PeerSteps.h"
#include "support/ScriptedPeer.h"

#include "link/BrickLibraryFactory.h"
#include "link/LinkFailure.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;
namespace LinkError = link::LinkError;
using link::makeBrickLibraryWith;
using Clock = std::chrono::steady_clock;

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
} // namespace stiromat::test
