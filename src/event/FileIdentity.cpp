// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/FileIdentity.h"

#include "base/Words.h"
#include "event/RecordFailure.h"

#include <cerrno>
#include <sys/stat.h>

namespace stiromat::event {

// A path that cannot be reached does not fail here: both numbers stay 0, and it is left to check()
// or stillAt() to compare them.
FileIdentity::FileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
}

void FileIdentity::check(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw recordFailure(
            RecordCode::Gone,
            errno == ENOENT ? STIROMAT_WORDS("RecordFailure", "the record file is gone")
                            : STIROMAT_WORDS("RecordFailure", "the record file cannot be reached"));
    // An inode number is unique only within its device, so both must match: inode 12 on another
    // device is another file.
    if (info.st_dev != device_ || info.st_ino != inode_)
        throw recordFailure(RecordCode::Gone,
                            STIROMAT_WORDS("RecordFailure", "the record file was replaced"));
}

// Unlike check(), gives false for every stat error, whatever the cause, and does not throw.
bool FileIdentity::stillAt(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

} // namespace stiromat::event
