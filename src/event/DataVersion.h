// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Connection.h"

#include <cstdint>

namespace stiromat::event {

// Whether a record changed since the last look, from SQLite's data_version
// as one connection sees it: a cheap question for a reader that looks a
// few times a second. The connection, and what a failure means, are the
// caller's.
class DataVersion {
public:
    // True when anything was committed since the last call (and at the
    // first call).
    bool changed(Connection& connection) {
        const std::int64_t now = connection.number("PRAGMA data_version");
        const bool different = now != seen_;
        seen_ = now;
        return different;
    }

private:
    std::int64_t seen_ = -1;
};

} // namespace stiromat::event
