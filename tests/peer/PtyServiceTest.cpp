// SPDX-License-Identifier: GPL-3.0-or-later
// brick-sim on a pseudo-terminal, driven step by step: a stream begins only
// when a client opens the device, not before, a peer's own descriptors are
// watched with or without one, and a client that leaves is found even while
// the peer holds its stream back.

#include "peer/PtyService.h"
#include "OwnDescriptorPeer.h"
#include "peer/Endpoints.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace stiromat::peer {
namespace {

TEST(PtyService, BeginsWhenAClientOpensTheDeviceAndWatchesThePeersOwnThroughout) {
    test::OwnDescriptorPeer peer;
    PseudoTerminal terminal = openPseudoTerminal();
    const std::string device = terminal.device;
    const int master = terminal.master;
    PtyService service(std::move(terminal), peer);
    service.idle();
    EXPECT_EQ(peer.stream, -1);
    EXPECT_EQ(service.watched(), std::vector<int>{peer.own[0]});

    const int client = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(client, 0);
    service.idle();
    EXPECT_EQ(peer.stream, master);
    EXPECT_EQ(service.watched(), (std::vector<int>{peer.own[0], master}));
    peer.wants = false;
    EXPECT_EQ(service.watched(), std::vector<int>{peer.own[0]});
    peer.wants = true;

    // A stream that failed on the way is given up until the next idle step
    // finds the client still there.
    peer.streamFine = false;
    service.readable(peer.own[0]);
    EXPECT_EQ(peer.stream, -1);
    EXPECT_EQ(service.watched(), std::vector<int>{peer.own[0]});
    ::close(client);
    service.idle();
    EXPECT_EQ(peer.stream, -1);
}

TEST(PtyService, FindsThatAClientHeldBackHasGoneAndKeepsNothingOfItsBytes) {
    test::OwnDescriptorPeer peer;
    PseudoTerminal terminal = openPseudoTerminal();
    const std::string device = terminal.device;
    const int master = terminal.master;
    PtyService service(std::move(terminal), peer);
    const int client = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(client, 0);
    service.idle();
    ASSERT_EQ(peer.stream, master);
    peer.wants = false;
    service.idle();
    EXPECT_EQ(peer.stream, master);

    // Its request waits unread as it leaves.
    ASSERT_EQ(::write(client, "1 cmd 2 0 out 2,7\n", 18), 18);
    ::close(client);
    service.idle();
    EXPECT_EQ(peer.stream, -1);

    const int next = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(next, 0);
    service.idle();
    EXPECT_EQ(peer.stream, master);
    char byte = 0;
    EXPECT_EQ(::read(master, &byte, 1), -1);
    ::close(next);
}

} // namespace
} // namespace stiromat::peer
