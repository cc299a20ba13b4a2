// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ReopenPolicy.h"

#include "link/LinkFailure.h"

#include <stdexcept>

namespace stiromat::link {

ReopenPolicy::Clock::time_point ReopenPolicy::beginTry() {
    lastTry_ = Clock::now();
    return lastTry_;
}

void ReopenPolicy::reopen(const std::function<void()>& tryAgain) {
    // The interval restarts only in beginTry(), so tryAgain has to call it: with 1000 ms, a try
    // begun at 0 blocks a call at 999 and lets one through at 1000.
    if (Clock::now() - lastTry_ < interval_)
        throw linkLost(cause_);
    try {
        tryAgain();
    } catch (const Failure& failure) {
        // Keeping this description for later calls is left to tryAgain, through wentDown().
        throw linkLost(failure.description());
    }
}

void openOrFail(ByteStream& stream, const std::string& portName, ByteStream::Deadline deadline) {
    try {
        stream.open(deadline);
    } catch (const std::runtime_error& failed) {
        stream.close();
        throw cannotOpen(portName, failed.what());
    }
}

} // namespace stiromat::link
