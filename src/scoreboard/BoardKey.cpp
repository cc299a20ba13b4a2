// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/BoardKey.h"

#include "event/RecordFile.h"
#include "language/Catalogue.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace stiromat::scoreboard {

namespace {

// Loads the board's key from its file or makes the file. Every path through load ends in a usable
// key: where something fails, a fresh one comes back with the problem in words beside it. load
// first tries to open the file, and only a missing one leads on to making it: a temporary file is
// written, synced and linked to the final name. When the link finds the name taken, load drops its
// own key and reads the other.
QString problemOf(const char* text, const std::string& path, int error) {
    return language::translate("BoardKey", text)
        .arg(QString::fromStdString(path), QString::fromLocal8Bit(std::strerror(error)));
}

QString notAKey(const std::string& path) {
    return language::translate("BoardKey", "%1 holds no key; remove it to have one made anew")
        .arg(QString::fromStdString(path));
}

constexpr const char* CannotRead = QT_TRANSLATE_NOOP("BoardKey", "cannot read %1: %2");
constexpr const char* CannotMake = QT_TRANSLATE_NOOP("BoardKey", "cannot make %1: %2");

// The key in the file, or why not.
BoardKey readKey(const std::string& path, int fd) {
    // 64 hex digits, a newline and one byte to spare: a read that fills all 66 bytes shows that
    // the file is too long.
    char text[2 * BoardKey::Bytes + 2];
    ssize_t got = 0;
    do
        got = ::read(fd, text, sizeof text);
    while (got < 0 && errno == EINTR);
    // Saved before close, which may set errno itself.
    const int error = errno;
    ::close(fd);
    if (got < 0)
        return {BoardKey::fresh(), problemOf(CannotRead, path, error)};
    const QByteArray key = QByteArray::fromHex(QByteArray(text, got).trimmed());
    // An empty or short file decodes to too few bytes and is refused. The second test refuses what
    // runs past 65 bytes.
    if (key.size() != BoardKey::Bytes || got > 2 * BoardKey::Bytes + 1)
        return {BoardKey::fresh(), notAKey(path)};
    return {key, {}};
}

} // namespace

QByteArray BoardKey::fresh() {
    QByteArray key(Bytes, Qt::Uninitialized);
    // The system's generator, seeded by the kernel: fit for a secret.
    QRandomGenerator::system()->generate(key.begin(), key.end());
    return key;
}

BoardKey BoardKey::load(const std::string& path) {
    if (path.empty())
        return {fresh(),
                language::translate("BoardKey", "there is no folder for the key of run pages' "
                                                "addresses: neither XDG_STATE_HOME nor HOME is "
                                                "set")};
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0)
        return readKey(path, fd);
    // Any other error, such as a file that may not be read, leaves what is there untouched.
    if (errno != ENOENT)
        return {fresh(), problemOf(CannotRead, path, errno)};

    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (const auto notMade = event::RecordFile::makePrivateFolders(folder))
        return {fresh(), problemOf(CannotMake, notMade->folder.string(), notMade->error)};
    // Written whole beside it, then linked into place, which never replaces
    // a key another board made meanwhile.
    std::string temporary = path + ".XXXXXX";
    // mkostemp writes the name it chose into the string itself, so link and unlink below use the
    // real one. Lying in the key's own folder, the file is on the same file system, which link
    // needs.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return {fresh(), problemOf(CannotMake, path, errno)};
    const QByteArray key = fresh();
    const QByteArray text = key.toHex() + '\n';
    const ssize_t wrote = ::write(fd, text.constData(), static_cast<std::size_t>(text.size()));
    // A short write to a file of 65 bytes is a full disk.
    int writeError = wrote < 0 ? errno : ENOSPC;
    bool written = wrote == text.size();
    // Synced before it is linked, so that the final name never stands for text that has not
    // reached the disk.
    if (written && ::fsync(fd) != 0) {
        written = false;
        writeError = errno;
    }
    ::close(fd);
    const bool linked = written && ::link(temporary.c_str(), path.c_str()) == 0;
    // Taken before unlink can change errno; it counts only when the file was written.
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (!written)
        return {key, problemOf(CannotMake, path, writeError)};
    if (linked) {
        // The key's name on the disk too, so that a power cut keeps it.
        if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return {key, {}};
    }
    // EEXIST alone means that another key landed first.
    if (linkError != EEXIST)
        return {key, problemOf(CannotMake, path, linkError)};
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (other < 0)
        return {key, problemOf(CannotRead, path, errno)};
    return readKey(path, other);
}

std::string BoardKey::pathOf(const char* stateHome, const char* home) {
    // The base directory specification ignores a relative path.
    std::filesystem::path base;
    // An unset, empty or relative value falls through to HOME.
    if (stateHome && stateHome[0] == '/')
        base = stateHome;
    else if (home && home[0] == '/')
        base = std::filesystem::path(home) / ".local/state";
    else
        return {};
    return (base / "stiromat/scoreboard.key").string();
}

} // namespace stiromat::scoreboard
