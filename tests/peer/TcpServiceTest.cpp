// SPDX-License-Identifier: GPL-3.0-or-later
// brick-sim on TCP, driven step by step: a listener that cannot accept for
// want of descriptors is left alone until the next idle step, so that no
// loop spins on it; a peer's own descriptors are watched beside the
// streams, and a peer may hold its client back.

#include "peer/TcpService.h"
#include "NoFreeDescriptors.h"
#include "OwnDescriptorPeer.h"
#include "peer/Endpoints.h"
#include "peer/StreamServer.h"
#include "sim/Simulator.h"
#include "sim/SteadyClock.h"
#include "support/FixedReadingModel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace stiromat::peer {
namespace {

// A client connected to the listener on loopback, waiting to be accepted;
// -1 when it could not connect.
int connectTo(int listenerFd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(listenerFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(client);
        return -1;
    }
    return client;
}

TEST(TcpService, StopsWatchingTheListenerUntilTheNextIdleStepWhenAcceptFails) {
    test::FixedReadingModel model;
    sim::Simulator brick(model);
    StreamServer server(brick, false, sim::steadyMilliseconds);
    const Listener listener = listenOn({"127.0.0.1", 0});
    const int listenerFd = listener.fd;
    TcpService service(listener, server);
    EXPECT_EQ(service.watched(), std::vector<int>{listenerFd});

    const int client = connectTo(listenerFd);
    ASSERT_GE(client, 0);
    {
        NoFreeDescriptors limit;
        ASSERT_TRUE(limit.applied());
        service.readable(listenerFd);
        EXPECT_EQ(service.watched(), std::vector<int>{});
    }
    // The sanitizers' own checks need descriptors too, so the idle step
    // comes once there are some again.
    EXPECT_EQ(service.watched(), std::vector<int>{});
    service.idle();
    EXPECT_EQ(service.watched(), std::vector<int>{listenerFd});
    // With descriptors to spare the waiting client is accepted and served.
    service.readable(listenerFd);
    const std::vector<int> watched = service.watched();
    ASSERT_EQ(watched.size(), 2u);
    EXPECT_EQ(watched[0], listenerFd);
    ::close(client);
}

TEST(TcpService, WatchesThePeersOwnDescriptorsAndHoldsTheClientBackWhenAsked) {
    test::OwnDescriptorPeer peer;
    const Listener listener = listenOn({"127.0.0.1", 0});
    const int listenerFd = listener.fd;
    TcpService service(listener, peer);
    EXPECT_EQ(service.idleInterval(), std::chrono::milliseconds(10));
    EXPECT_EQ(service.watched(), (std::vector<int>{peer.own[0], listenerFd}));

    const int client = connectTo(listenerFd);
    ASSERT_GE(client, 0);
    service.readable(listenerFd);
    ASSERT_GE(peer.stream, 0);
    EXPECT_EQ(service.watched(), (std::vector<int>{peer.own[0], listenerFd, peer.stream}));
    peer.wants = false;
    EXPECT_EQ(service.watched(), (std::vector<int>{peer.own[0], listenerFd}));

    // Its own descriptor goes to it; a stream that failed on the way is
    // closed, and the descriptor stays watched.
    service.readable(peer.own[0]);
    EXPECT_EQ(peer.ownReads, std::vector<int>{peer.own[0]});
    peer.streamFine = false;
    service.readable(peer.own[0]);
    EXPECT_EQ(peer.stream, -1);
    peer.wants = true;
    EXPECT_EQ(service.watched(), (std::vector<int>{peer.own[0], listenerFd}));
    ::close(client);
}

TEST(TcpService, FindsThatAClientHeldBackHasGone) {
    test::OwnDescriptorPeer peer;
    const Listener listener = listenOn({"127.0.0.1", 0});
    const int listenerFd = listener.fd;
    TcpService service(listener, peer);
    const int client = connectTo(listenerFd);
    ASSERT_GE(client, 0);
    service.readable(listenerFd);
    ASSERT_GE(peer.stream, 0);
    peer.wants = false;
    service.idle();
    EXPECT_GE(peer.stream, 0);

    // Its request waits unread as it leaves.
    ASSERT_EQ(::write(client, "1 cmd 2 0 out 2,7\n", 18), 18);
    ::close(client);
    service.idle();
    EXPECT_EQ(peer.stream, -1);
    EXPECT_EQ(service.watched(), (std::vector<int>{peer.own[0], listenerFd}));
}

} // namespace
} // namespace stiromat::peer
