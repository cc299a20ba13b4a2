// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace stiromat::test {

// A full disk for this process while the object lasts: a file size limit
// at the present end of the file given (a record's log), so that the next
// commit cannot grow it, and SIGXFSZ ignored, so that the write fails as it
// does on a disk without room. lift() gives the room back early.
class FullDisk {
public:
    explicit FullDisk(const std::string& growingFile) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = std::filesystem::file_size(growingFile);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() { lift(); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void lift() { ::setrlimit(RLIMIT_FSIZE, &before_); }

private:
    rlimit before_{};
};

} // namespace stiromat::test
