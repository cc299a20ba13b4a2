// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/types.h>

namespace stiromat::event {

// Which file a path led to when a record was opened, so that a record
// removed or replaced at its path behind a program's back is told apart
// from the one the program holds open: what is written to a file no longer
// at its path is lost with it. Opening the one now there is the caller's.
class FileIdentity {
public:
    // The file at the path now.
    explicit FileIdentity(const std::string& path);

    // Fails with the record's Gone failure, and the cause, when the path no
    // longer leads to that file.
    void check(const std::string& path) const;
    bool stillAt(const std::string& path) const;

private:
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace stiromat::event
