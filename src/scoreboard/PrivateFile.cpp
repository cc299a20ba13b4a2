// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/PrivateFile.h"

#include "language/Catalogue.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace stiromat::scoreboard {

namespace {

// What could not be done, as "cannot write %1: %2" says it.
[[noreturn]] void fail(const std::string& path, const char* doing, int error) {
    // Both values go in with one arg call, so a path that itself contains "%2" is left as it is.
    throw std::runtime_error(
        language::translate("PrivateFile", doing)
            .arg(QString::fromStdString(path), QString::fromLocal8Bit(std::strerror(error)))
            .toStdString());
}

// Only marked for translation here; fail looks the text up when it throws.
constexpr const char* Write = QT_TRANSLATE_NOOP("PrivateFile", "cannot write %1: %2");
constexpr const char* Replace = QT_TRANSLATE_NOOP("PrivateFile", "cannot replace %1: %2");

} // namespace

void writePrivateFile(const std::string& path, const std::string& contents) {
    const std::filesystem::path target(path);
    // True for an empty path and for one ending in a slash, such as "lists/".
    if (target.filename().empty())
        throw std::runtime_error(
            language::translate("PrivateFile", "cannot write %1: it names a folder, not a file")
                .arg(QString::fromStdString(path))
                .toStdString());
    // The temporary file shares the target's folder because rename cannot cross file systems.
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    // mkstemp makes the file with mode 0600 before anything is in it.
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // Fills in the X's in place, so temporary holds the real name from here on.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        fail(path, Write, errno);
    // Takes the error by value: close and unlink may change errno. It never returns, since fail
    // throws.
    const auto abandon = [&](const char* doing, int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(path, doing, error);
    };
    // A write may take only part: of 10000 bytes with 4096 taken, the next pass asks for the other
    // 5904.
    for (std::size_t written = 0; written < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            abandon(Write, errno);
        written += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        abandon(Write, errno);
    // On the disk before it takes the old file's place.
    if (::fsync(fd) != 0)
        abandon(Write, errno);
    // Not through abandon, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(path, Write, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(path, Replace, error);
    }
    // Makes the rename itself last through a crash; failing here is not reported, as the new file
    // is already in place.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace stiromat::scoreboard
