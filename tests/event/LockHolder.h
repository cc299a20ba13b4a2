// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Connection.h"

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace stiromat::test {

// Another program holding the record's write lock in a transaction, from
// its own process, until the object goes.
class LockHolder {
public:
    // Returns only once the child has reported the lock or ended without it, so holding() is
    // settled from the start. If a pipe can't be made, pid_ stays -1 and holding() is false.
    explicit LockHolder(const std::string& path) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            try {
                // Opened after the fork, as an SQLite connection must not be carried from one
                // process into another.
                event::Connection other(path, event::Connection::Access::ReadWrite);
                other.execute("BEGIN IMMEDIATE");
                [[maybe_unused]] const auto sent = ::write(ready[1], "L", 1);
                char ignored;
                [[maybe_unused]] const auto got = ::read(release[0], &ignored, 1);
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char said = 0;
        // Waits for the child's byte. A child that failed to lock exits without writing, which
        // ends the read with 0 and leaves holding_ false.
        holding_ = ::read(ready[0], &said, 1) == 1 && said == 'L';
        ::close(ready[0]);
    }
    // Closing the pipe ends the child's read, so it exits and its lock goes with it. The wait
    // makes sure of that before the destructor returns.
    ~LockHolder() {
        ::close(release_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    bool holding() const { return holding_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

} // namespace stiromat::test
