// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/RecordFile.h"

#include "event/Connection.h"
#include "event/RecordFailure.h"
#include "event/Schema.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace stiromat::event::RecordFile {

namespace {

[[noreturn]] void refuse(const std::string& path, std::int32_t code, const std::string& cause) {
    throw naming(path, recordFailure(code, cause));
}

// inspect() and verify() both refuse with this text, so a newer record gets the same words
// whichever check meets it first.
std::string newerVersion(std::int64_t version) {
    return "it was made by a newer version of Stiromat (record version " + std::to_string(version) +
           "; this one knows up to " + std::to_string(Schema::currentVersion()) + ")";
}

} // namespace

// Walks up from the folder to the first one that exists, noting each missing one, then makes them
// in reverse. With /a present and /a/b/c asked for, the list is /a/b/c, /a/b and the making order
// /a/b, /a/b/c, since mkdir needs the parent to be there.
std::optional<FolderNotMade> makePrivateFolders(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    std::error_code unknown;
    // A path that cannot be looked at counts as missing here; mkdir below then fails and supplies
    // the errno that is given back.
    for (std::filesystem::path at = folder; !at.empty() && !std::filesystem::exists(at, unknown);
         at = at.parent_path()) {
        missing.push_back(at);
        // A root is its own parent, so without this the walk would never end there.
        if (at == at.parent_path())
            break;
    }
    // EEXIST is no failure: another program may have made the folder since the walk, and a path
    // with a trailing slash puts the same folder on the list twice.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return FolderNotMade{*it, errno};
    return std::nullopt;
}

// The folders are readable by their owner only: they hold names and
// addresses.
void makeFolders(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no folder part and belongs in the current folder, which needs no
    // making.
    if (folder.empty())
        return;
    if (const auto failed = makePrivateFolders(folder))
        refuse(path, RecordCode::Gone,
               "its folder " + failed->folder.string() + " cannot be made (" +
                   std::strerror(failed->error) + ")");
}

namespace {

// A new name in a folder outlasts a power cut only once the folder itself is synced. Failures are
// ignored, because the record is already in place by then.
void syncFolder(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes a half-made record and whatever SQLite left beside it.
void removeMade(const std::string& made) {
    // The empty suffix stands for the main file itself; unlinking a name that is not there does no
    // harm.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((made + suffix).c_str());
}

} // namespace

bool isNew(const std::string& path) {
    struct stat info {};
    // Only ENOENT means that nothing is there. On any other error the answer is false, so that
    // create() is not tried over something that could not be looked at.
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) && info.st_size == 0;
}

void inspect(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            refuse(path, RecordCode::Gone, "there is no such file");
        refuse(path, RecordCode::Gone,
               std::string("it cannot be read (") + std::strerror(errno) + ")");
    }
    // The kind and size are settled before SQLite is involved, which would take an empty file for
    // a valid empty database.
    if (S_ISDIR(info.st_mode))
        refuse(path, RecordCode::NotARecord, "it is a folder, not an event record");
    if (!S_ISREG(info.st_mode))
        refuse(path, RecordCode::NotARecord, "it is not a plain file, so not an event record");
    if (info.st_size == 0)
        refuse(path, RecordCode::NotARecord, "it is an empty file, not an event record");

    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    try {
        Connection look(path, Connection::Access::Inspect);
        applicationId = look.number("PRAGMA application_id");
        version = look.number("PRAGMA user_version");
    } catch (const Failure& failure) {
        // SQLite's own finding that this is no database gets plainer words; every other failure
        // keeps its cause and only gains the path.
        if (failure.code() == RecordCode::NotARecord)
            refuse(path, RecordCode::NotARecord,
                   "it is not an event record (not an SQLite database)");
        throw naming(path, failure);
    }
    // The application id goes first, because the user_version of another program's database says
    // nothing about this schema.
    if (applicationId != Schema::ApplicationId)
        refuse(path, RecordCode::NotARecord,
               "it is not an event record (an SQLite database of another program)");
    // An older version passes; whether to upgrade or refuse it is left to the caller.
    if (version > Schema::currentVersion())
        refuse(path, RecordCode::NotARecord, newerVersion(version));
}

// Runs from the cheapest check to the dearest: the version, then the pages if asked, then the
// columns. RecordWriter asks for the pages on its first look only and leaves them out once it has
// opened the record for use.
int verify(Connection& connection, const std::string& path, bool checkPages) {
    try {
        const std::int64_t version = connection.number("PRAGMA user_version");
        if (version > Schema::currentVersion())
            refuse(path, RecordCode::NotARecord, newerVersion(version));
        // SQLite gives 0 for a user_version that was never set, so 0 means that no schema was ever
        // completed here.
        if (version < 1)
            refuse(path, RecordCode::Damaged, "the record is damaged (it has no runs table)");
        if (checkPages) {
            // The argument 1 stops the check at the first fault; a sound database gives the single
            // row "ok".
            Statement check(connection, "PRAGMA quick_check(1)");
            if (!check.step() || check.text(0) != "ok")
                refuse(path, RecordCode::Damaged, "the record is damaged");
        }
        // An older record may rightly lack some of these columns, so its shape is checked only
        // after the upgrade, by a second call.
        if (version == Schema::currentVersion()) {
            try {
                // The statement is never stepped: preparing it is enough to make SQLite look up
                // the table and each column.
                Statement shape(connection, (std::string("SELECT ") + Schema::RunColumns +
                                             ", sent FROM runs LIMIT 0")
                                                .c_str());
            } catch (const Failure&) {
                refuse(path, RecordCode::Damaged,
                       "the record is damaged (its runs table is not as it should be)");
            }
        }
        return static_cast<int>(version);
    } catch (const Failure& failure) {
        throw naming(path, failure);
    }
}

void create(const std::string& path) {
    makeFolders(path);
    // The temporary name lies in the same folder as the record, because neither link nor rename
    // can cross file systems. mkostemp writes the chosen letters over the X's, so from here on the
    // string holds the real name.
    std::string made = path + ".new-XXXXXX";
    const int fd = ::mkostemp(made.data(), O_CLOEXEC);
    if (fd < 0)
        refuse(path, RecordCode::ReadOnly,
               std::string("it cannot be made (") + std::strerror(errno) + ")");
    ::fchmod(fd, 0600);
    ::close(fd);
    try {
        {
            // The inner block closes the connection before the file is placed. SQLite's side files
            // are named after the temporary file and would not follow the record to its new name.
            Connection connection(made, Connection::Access::ReadWrite);
            // The header is written through the rollback journal, so the
            // main file says what it is before any write-ahead log exists.
            Schema::upgrade(connection);
            // The WAL mode is stored in the database file, so later connections find it set.
            connection.execute("PRAGMA journal_mode = WAL");
        }
        // Linking fails when something is there already, where a rename
        // would replace it; an empty file is no record and may be replaced.
        bool placed = false;
        // Three outcomes: 0 means the record now has its final name; EEXIST with a real file there
        // leaves that file alone and raises no error; an empty file, or any other link error, goes
        // on to the rename.
        const int linked = ::link(made.c_str(), path.c_str()) == 0 ? 0 : errno;
        if (linked == 0) {
            placed = true;
        } else if (linked != EEXIST || isNew(path)) {
            // A file system without hard links (FAT on a memory stick)
            // takes the rename alone.
            if (::rename(made.c_str(), path.c_str()) != 0)
                refuse(path, RecordCode::ReadOnly,
                       std::string("it cannot be made (") + std::strerror(errno) + ")");
            placed = true;
            // After the rename the temporary name no longer exists; the empty string tells the
            // cleanup here and in the handler that nothing is left to remove. After a link both
            // names lead to the same file, and the temporary one must still go.
            made.clear();
        }
        // Another game that made it at the same moment keeps its own.
        if (!made.empty())
            removeMade(made);
        if (placed)
            syncFolder(path);
    } catch (const Failure& failure) {
        // A failed upgrade or rename comes here with the name still set, so no half-made file
        // stays beside the record.
        if (!made.empty())
            removeMade(made);
        throw naming(path, failure);
    }
}

} // namespace stiromat::event::RecordFile
