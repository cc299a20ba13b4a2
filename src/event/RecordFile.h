// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace stiromat::event {

class Connection;

// What makes a file an event record: looking at a file before trusting it,
// checking an open record's shape and pages, and making a new record. Each
// failure names the file and the cause. Holding the record, reading and
// writing runs are the reader's and the writer's.
namespace RecordFile {

// Looks at the file as it lies, without locks and without leaving anything
// beside it: refuses a missing file, a folder, a file that is not SQLite or
// not ours, one of a newer version and one whose first page is damaged.
void inspect(const std::string& path);

// Checks an open record: a version this build knows, and, when asked,
// every page (a damaged record is refused before it is used); a record of
// this version must have its runs table. Gives the record's version: one
// below this build's is the caller's to bring up to date.
int verify(Connection& connection, const std::string& path, bool checkPages);

// Makes the folders above the path that are missing, mode 0700.
void makeFolders(const std::string& path);

// Makes the folder and those above it that are missing, mode 0700; gives
// the one that could not be made and the system's error, or nothing.
struct FolderNotMade {
    std::filesystem::path folder;
    int error = 0;
};
std::optional<FolderNotMade> makePrivateFolders(const std::filesystem::path& folder);

// Makes an empty record at the path, mode 0600, and the folders above it
// (mode 0700) when missing. The record appears whole or not at all: it is
// made beside and moved into place. An empty file at the path is replaced;
// anything else there is left alone and reported.
void create(const std::string& path);

// True when there is nothing at the path yet, or an empty file.
bool isNew(const std::string& path);

} // namespace RecordFile

} // namespace stiromat::event
