// SPDX-License-Identifier: GPL-3.0-or-later
// What the byte streams promise of a write that times out: what they had
// not sent by its deadline is dropped, so none of it reaches the peer
// later, over TCP to a peer that stopped reading and over a serial line
// whose far end holds its bytes back.

#include "HeldOutput.h"
#include "support/ScriptedPeer.h"

#include "link/SerialTransport.h"
#include "link/TcpTransport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>

namespace stiromat::link {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A loopback listener whose connections take few bytes at a time.
class NarrowListener {
public:
    NarrowListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const int narrow = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &narrow, sizeof narrow);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        port_ = ntohs(address.sin_port);
    }
    ~NarrowListener() { ::close(fd_); }
    NarrowListener(const NarrowListener&) = delete;
    NarrowListener& operator=(const NarrowListener&) = delete;

    std::uint16_t port() const { return port_; }
    int accept() { return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

TEST(TcpTransport, DropsWhatAWriteCouldNotSendByItsDeadline) {
    NarrowListener listener;
    TcpTransport transport("127.0.0.1", listener.port());
    transport.open(Clock::now() + 10s);
    const int peer = listener.accept();
    ASSERT_GE(peer, 0);
    // More than the buffers of both ends hold while the peer does not read.
    const std::string bytes(32 * 1024 * 1024, 'x');
    EXPECT_EQ(transport.write(bytes, Clock::now() + 300ms), ByteStream::Status::Timeout);

    // The peer reads again: it gets what had reached it, never the rest,
    // and then the stream ends.
    std::size_t got = 0;
    bool ended = false;
    std::array<char, 65536> buffer{};
    for (const auto giveUp = Clock::now() + 10s; !ended && Clock::now() < giveUp;) {
        pollfd readable{peer, POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        const ssize_t read = ::read(peer, buffer.data(), buffer.size());
        if (read > 0)
            got += static_cast<std::size_t>(read);
        else
            ended = true;
    }
    ::close(peer);
    EXPECT_TRUE(ended) << "the stream went on after " << got << " bytes";
    EXPECT_LT(got, bytes.size());
    EXPECT_EQ(transport.write("next\n", Clock::now() + 300ms), ByteStream::Status::Closed);
}

TEST(SerialTransport, DropsWhatAWriteCouldNotSendByItsDeadline) {
    test::ScriptedPeer peer(test::ScriptedPeer::Medium::Pty);
    const std::string device = peer.portName().substr(std::string("serial:").size());
    test::HeldOutput output(device);
    SerialTransport transport(device, 115200);
    transport.open(Clock::now() + 10s);
    output.hold();
    EXPECT_EQ(transport.write("held\n", Clock::now() + 300ms), ByteStream::Status::Timeout);
    output.release();
    EXPECT_EQ(transport.write("next\n", Clock::now() + 10s), ByteStream::Status::Done);
    peer.start([](test::ScriptedPeer& p) {
        p.accept();
        p.expect("next");
    });
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

} // namespace
} // namespace stiromat::link
