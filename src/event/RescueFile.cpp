// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/RescueFile.h"

#include "base/Words.h"
#include "event/RecordFailure.h"
#include "event/RecordFile.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace stiromat::event {

namespace {

// runs() compares the whole first line with this, so any change to it makes files already kept
// count as foreign.
constexpr const char* Heading = "Stiromat rescued runs 1";
// More than any event's runs take; a bigger file is not one of ours.
constexpr off_t LargestFile = 64 * 1024 * 1024;

[[noreturn]] void refuse(const std::string& path, std::int32_t code, const std::string& cause) {
    throw naming(path, recordFailure(code, cause));
}

// What a failing write of the file means to the organiser.
[[noreturn]] void refuseWrite(const std::string& path, int error) {
    // A used-up quota and a file over the size limit are reported as a full disk too.
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        refuse(path, RecordCode::DiskFull, STIROMAT_WORDS("RecordFailure", "the disk is full"));
    if (error == EACCES || error == EPERM || error == EROFS)
        refuse(path, RecordCode::ReadOnly,
               STIROMAT_WORDS("RecordFailure", "it may not be written there"));
    refuse(path, RecordCode::Damaged, STIROMAT_WORDS("RecordFailure", "it cannot be written"));
}

[[noreturn]] void refuseContent(const std::string& path) {
    refuse(path, RecordCode::NotARecord,
           STIROMAT_WORDS("RecordFailure", "it is not a file of rescued runs, or it is damaged"));
}

// Escapes control bytes, DEL and the percent sign as % and two hex digits: a tab becomes %09 and %
// becomes %25. No field can then hold a raw tab or newline, which is what lets runs() split lines
// and fields without quoting. Bytes from 0x80 up, as in UTF-8 text, pass unchanged.
std::string escaped(const std::string& text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative without the cast, and so pass
        // for control characters and index outside Hex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%') {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Takes capitals only, as escaped() writes them; anything else gives -1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The reverse of escaped(). On false, out may hold the part decoded so far and must not be used.
bool unescape(std::string_view field, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        // Both digits must lie inside the field: "%0" has size 2 and is refused at i = 0, while
        // "%09" has size 3 and passes.
        if (i + 2 >= field.size())
            return false;
        const int high = hexDigit(field[i + 1]);
        const int low = hexDigit(field[i + 2]);
        if (high < 0 || low < 0)
            return false;
        // For %25 this is 2 * 16 + 5 = 37, the percent sign again.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Splits at every tab and keeps empty fields, so two tabs in a row give an empty part between
// them. There is always at least one part, even for an empty line, so parts[0] is valid for the
// caller. The parts are views into the line and live no longer than its text.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        parts.push_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
        if (tab == std::string_view::npos)
            return parts;
        at = tab + 1;
    }
}

template <typename Number> bool number(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x", " 12" and "+12" are refused, as is a value too large
    // for the type.
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Wants 36 characters, hex digits in groups of 8, 4, 4, 4 and 12 with dashes between; capitals and
// small letters both pass.
bool isRunId(const std::string& id) {
    if (id.size() != 36)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : std::isxdigit(static_cast<unsigned char>(id[i])) == 0)
            return false;
    }
    return true;
}

// Writes the heading, the record's path, one line for each run and a closing line with their
// number. The order of the fields must match the indexes that runs() reads, and a run line must
// keep its ten parts, the word "run" included.
std::string text(const std::vector<Run>& runs, const std::string& record) {
    std::string out = std::string(Heading) + "\nrecord\t" + escaped(record) + "\n";
    for (const Run& run : runs)
        out += "run\t" + escaped(run.runId) + "\t" + escaped(run.station) + "\t" +
               escaped(run.name) + "\t" + escaped(run.streetAndNumber) + "\t" +
               escaped(run.postcodeAndTown) + "\t" + std::to_string(run.seconds) + "\t" +
               std::to_string(run.points) + "\t" + std::to_string(run.score) + "\t" +
               escaped(run.finished) + "\n";
    // The closing count is how runs() tells a whole file from one that was cut short.
    return out + "end\t" + std::to_string(runs.size()) + "\n";
}

// The record's path as one name for it whichever way it was given.
std::string absolute(const std::string& path) {
    std::error_code error;
    // Resolves links in the part of the path that exists and tidies the rest, so it works for a
    // record that is gone as well.
    std::filesystem::path whole = std::filesystem::weakly_canonical(path, error);
    // If resolving fails, the path is made absolute and cleaned by its text alone, with links left
    // as they are.
    if (error)
        whole = std::filesystem::absolute(path, error).lexically_normal();
    return whole.string();
}

// FNV-1a: a short, stable name for a path, not a secret.
std::string hashOf(const std::string& text) {
    std::uint64_t hash = 14695981039346656037u;
    // Each byte is mixed in by XOR and then multiplied; the product wraps at 64 bits, which is
    // well defined for unsigned numbers. The result becomes part of a file name, so changing the
    // steps would lose sight of files already kept.
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211u;
    }
    // Sixteen hex digits and the closing zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// The record's file name, kept to letters a file name takes anywhere, so
// that the organiser sees which record a file is for.
std::string readableName(const std::string& record) {
    // "My event.db" becomes "My_event.db", cut at 48 bytes. Different records can end up with the
    // same name here; the hash added after it tells them apart.
    std::string name;
    for (const char c : std::filesystem::path(record).filename().string())
        if (name.size() < 48)
            name +=
                std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_'
                    ? c
                    : '_';
    return name.empty() ? "record" : name;
}

// The path is used only to name the rescue file in a failure.
void makeFolder(const std::string& folder, const std::string& path) {
    if (const auto failed = RecordFile::makePrivateFolders(folder))
        refuseWrite(path, failed->error);
    // Made by an earlier version or by hand: the names in it are no one
    // else's to list.
    ::chmod(folder.c_str(), 0700);
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// One write may take only part of the bytes, so the loop goes on from where it stopped, and an
// interrupted call is tried again. On false, errno still holds the cause for keep() to read.
bool writeAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

// path_ is built from folder_ and record_, so the class must declare these two before it. The file
// is named after the resolved record path, so two ways of writing the same path lead to one rescue
// file.
RescueFile::RescueFile(std::string folder, const std::string& recordPath)
    : folder_(std::move(folder)), record_(absolute(recordPath)),
      path_((std::filesystem::path(folder_) /
             (readableName(record_) + "-" + hashOf(record_) + ".runs"))
                .string()) {}

// Gives an empty string when neither folder is absolute, which the caller has to handle. With no
// state folder and a home of /home/x the result is /home/x/.local/state/stiromat/rescue.
std::string RescueFile::folderOf(const char* stateHome, const char* home) {
    // XDG's base directories leave a relative path out.
    std::filesystem::path base;
    if (stateHome && stateHome[0] == '/')
        base = stateHome;
    else if (home && home[0] == '/')
        base = std::filesystem::path(home) / ".local/state";
    else
        return {};
    return (base / "stiromat/rescue").string();
}

bool RescueFile::exists() const {
    struct stat info {};
    // lstat looks at the name itself, so even a link that leads nowhere counts as existing.
    return ::lstat(path_.c_str(), &info) == 0;
}

// Reads strictly: a missing file means no runs, but any fault in an existing one refuses the whole
// file, so a part of the runs is never passed off as all of them.
std::vector<Run> RescueFile::runs() const {
    // With O_NOFOLLOW a link at this path makes the opening fail, and the file is refused instead
    // of followed.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        refuse(path_, RecordCode::ReadOnly, STIROMAT_WORDS("RecordFailure", "it cannot be read"));
    }
    struct stat info {};
    std::string bytes;
    // The kind and size are asked of the opened file and not of the path, so they belong to the
    // very file that is read. The size limit is applied before any memory is set aside.
    const bool fits =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= LargestFile;
    if (fits) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            // A read error and an early end both stop here; the text is then cut to what arrived,
            // and without its closing line it is refused below.
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
    }
    ::close(fd);
    if (!fits)
        refuseContent(path_);

    std::vector<Run> runs;
    std::string_view rest = bytes;
    std::size_t lineNumber = 0;
    bool ended = false;
    std::string field;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Each line, the last included, must end in a newline, and nothing may follow the closing
        // line.
        if (end == std::string_view::npos || ended)
            refuseContent(path_);
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        const auto parts = fields(line);
        // The counter goes up within this test: the first line sees 0 and leaves 1, the second
        // sees 1 and leaves 2, so the next branch takes the second line.
        if (lineNumber++ == 0) {
            if (line != Heading)
                refuseContent(path_);
        } else if (lineNumber == 2) {
            if (parts.size() != 2 || parts[0] != "record" || !unescape(parts[1], field))
                refuseContent(path_);
            // The path inside the file is compared in full, as the file name carries only a
            // shortened name and a hash.
            if (field != record_)
                refuse(path_, RecordCode::NotARecord,
                       STIROMAT_WORDS("RecordFailure", "it holds the runs of another record"));
        } else if (parts[0] == "run" && parts.size() == 10) {
            Run run;
            // The run id is checked after unescaping, and the numbers need no unescaping because
            // they are written as plain digits.
            if (!unescape(parts[1], run.runId) || !isRunId(run.runId) ||
                !unescape(parts[2], run.station) || !unescape(parts[3], run.name) ||
                !unescape(parts[4], run.streetAndNumber) ||
                !unescape(parts[5], run.postcodeAndTown) || !number(parts[6], run.seconds) ||
                !number(parts[7], run.points) || !number(parts[8], run.score) ||
                !unescape(parts[9], run.finished))
                refuseContent(path_);
            runs.push_back(std::move(run));
        } else if (parts[0] == "end" && parts.size() == 2) {
            std::size_t count = 0;
            // A count that differs from the runs read means that lines were lost or added.
            if (!number(parts[1], count) || count != runs.size())
                refuseContent(path_);
            ended = true;
        } else {
            refuseContent(path_);
        }
    }
    // An empty file has no lines and ends up here, so it is refused and not taken for one without
    // runs.
    if (!ended)
        refuseContent(path_);
    return runs;
}

// Merges the given runs with those already kept and writes the whole file anew. If an unreadable
// file cannot be set aside, that failure leaves this method before anything is replaced.
void RescueFile::keep(const std::vector<Run>& runs) {
    std::vector<Run> all;
    try {
        all = this->runs();
    } catch (const Failure&) {
        // One that cannot be read (damaged, or of another record) is set
        // aside whole beside it: neither its runs nor these are lost.
        setAside();
    }
    std::set<std::string> ids;
    for (const Run& run : all)
        ids.insert(run.runId);
    for (const Run& run : runs)
        if (ids.insert(run.runId).second)
            all.push_back(run);

    makeFolder(folder_, path_);
    // In the same folder, so that the rename can put the new file in place of the old one in a
    // single step.
    std::string made = path_ + ".new-XXXXXX";
    const int fd = ::mkostemp(made.data(), O_CLOEXEC);
    if (fd < 0)
        refuseWrite(path_, errno);
    int error = 0;
    // The contents are synced before the rename; otherwise a power cut could leave the final name
    // on a file whose bytes never reached the disk. The first step that fails skips the rest.
    if (::fchmod(fd, 0600) != 0 || !writeAll(fd, text(all, record_)) || ::fsync(fd) != 0)
        error = errno;
    // close runs in any case, and its error counts only when no earlier one is held.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(made.c_str(), path_.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(made.c_str());
        // The error was saved beforehand because unlink may change errno.
        refuseWrite(path_, error);
    }
    syncFolder(folder_);
}

// Moves the file away under a fresh name, after which keep() starts from an empty list.
void RescueFile::setAside() {
    makeFolder(folder_, path_);
    std::string aside = path_ + ".unreadable-XXXXXX";
    // Making an empty file reserves a name that nobody else has; the rename below then replaces
    // only that placeholder and no file set aside earlier.
    const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0)
        refuseWrite(path_, errno);
    ::close(fd);
    if (::rename(path_.c_str(), aside.c_str()) != 0) {
        const int error = errno;
        ::unlink(aside.c_str());
        refuseWrite(path_, error);
    }
}

void RescueFile::remove() {
    // A file that is already gone counts as removed, so calling this twice does no harm.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        refuseWrite(path_, errno);
    // Syncing the folder makes the removal last; otherwise the runs could reappear after a power
    // cut.
    syncFolder(folder_);
}

} // namespace stiromat::event
