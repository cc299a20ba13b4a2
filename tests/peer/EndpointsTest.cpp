// SPDX-License-Identifier: GPL-3.0-or-later
// Why a socket or a pseudo-terminal cannot be had, as brick-sim is told
// it: in English, and as the catalogue's words with the address and the
// system's reason as values, for a program that says it in another
// language.

#include "peer/Endpoints.h"
#include "NoFreeDescriptors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>

namespace stiromat::peer {
namespace {

struct Refusal {
    std::string english;
    const char* words;
    std::vector<std::string> values;
};

std::optional<Refusal> refusalOf(const std::function<void()>& attempt) {
    try {
        attempt();
    } catch (const EndpointError& error) {
        return Refusal{error.what(), error.words, error.values};
    }
    return std::nullopt;
}

TEST(EndpointError, NamesTheAddressTakenAndTheSystemsReason) {
    for (const std::string host : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(host);
        std::optional<Listener> first;
        try {
            first = listenOn({host, 0});
        } catch (const EndpointError&) {
            continue; // no IPv6 on this machine
        }
        const std::string port = first->address.substr(first->address.rfind(':') + 1);
        const std::string address = host == "::1" ? "[::1]:" + port : host + ":" + port;
        const auto refusal = refusalOf([&] {
            listenOn({host, static_cast<std::uint16_t>(std::stoi(port))});
        });
        ::close(first->fd);
        ASSERT_TRUE(refusal.has_value()) << "listened twice on " << address;
        const std::string reason = std::strerror(EADDRINUSE);
        EXPECT_EQ(refusal->english, "cannot listen on " + address + ": " + reason);
        EXPECT_STREQ(refusal->words, "cannot listen on %1: %2");
        EXPECT_EQ(refusal->values, (std::vector<std::string>{address, reason}));
    }
}

TEST(EndpointError, SaysWhatCouldNotBeMadeWithoutAFreeDescriptor) {
    const struct {
        const char* what;
        std::function<void()> attempt;
        const char* words;
        std::string english;
    } attempts[] = {
        {"socket",
         [] {
             listenOn({"127.0.0.1", 0});
         },
         "cannot make a socket: %1", "cannot make a socket: "},
        {"pseudo-terminal", [] { openPseudoTerminal(); }, "cannot make a pseudo-terminal: %1",
         "cannot make a pseudo-terminal: "},
    };
    // The undefined-behaviour sanitizer checks an object's type through a
    // pipe the first time it meets it: the type is met here, and the
    // failure looked at once descriptors are free again.
    const EndpointError met("%1", {""});
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.what);
        std::exception_ptr failure;
        {
            NoFreeDescriptors none;
            ASSERT_TRUE(none.applied());
            try {
                attempt.attempt();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        const auto refusal = refusalOf([&] {
            if (failure)
                std::rethrow_exception(failure);
        });
        ASSERT_TRUE(refusal.has_value());
        const std::string reason = std::strerror(EMFILE);
        EXPECT_STREQ(refusal->words, attempt.words);
        EXPECT_EQ(refusal->values, std::vector<std::string>{reason});
        EXPECT_EQ(refusal->english, attempt.english + reason);
    }
}

} // namespace
} // namespace stiromat::peer
