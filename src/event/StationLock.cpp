// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/StationLock.h"

#include "event/RecordFailure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace stiromat::event {

// Claims a record for one process with a non-blocking flock on a separate lock file, held as long
// as the object lives. The constructor opens or creates the file and tries the lock; if it gets
// it, it writes the holder's text into the file, and if not, it reads the text found there into
// the failure it throws. The destructor closes the descriptor, which gives up the lock, and leaves
// the file in place.
StationLock::StationLock(const std::string& recordPath, const std::string& holder) {
    const std::string path = lockPath(recordPath);
    // Close-on-exec: a program the game starts must not keep the claim
    // alive after the game has gone.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        throw naming(recordPath, recordFailure(RecordCode::ReadOnly,
                                               "its lock file " + path + " cannot be made (" +
                                                   std::strerror(errno) + ")"));
    // A constructor that throws gets no destructor call, so this branch closes the descriptor
    // itself before either throw.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Kept at once, since pread and close may change errno.
        const int cause = errno;
        char said[256] = {};
        const ssize_t size = ::pread(fd_, said, sizeof said - 1, 0);
        ::close(fd_);
        fd_ = -1;
        // Only EWOULDBLOCK means that someone else holds the lock.
        if (cause != EWOULDBLOCK)
            throw naming(recordPath,
                         recordFailure(RecordCode::InUse, std::string("it cannot be locked (") +
                                                              std::strerror(cause) + ")"));
        std::string who = size > 0 ? std::string(said, static_cast<std::size_t>(size))
                                   : std::string("another program");
        while (!who.empty() && (who.back() == '\n' || who.back() == '\r'))
            who.pop_back();
        throw naming(recordPath, recordFailure(RecordCode::InUse,
                                               "it is in use by " + who + "; one game per record"));
    }
    const std::string says = holder + " (process " + std::to_string(::getpid()) + ")\n";
    // Who holds it is only told to a program that is refused; the lock
    // holds without it.
    if (::ftruncate(fd_, 0) == 0) {
        // Emptied and written only under the lock, so a refused program cannot wipe the holder's
        // text, and a shorter text leaves no tail of an older one.
        [[maybe_unused]] const ssize_t written = ::pwrite(fd_, says.data(), says.size(), 0);
    }
}

StationLock::~StationLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace stiromat::event
