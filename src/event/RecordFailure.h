// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Failure.h"

#include <cstdint>
#include <string>

struct sqlite3;

namespace stiromat::event {

// Codes of the record's failures, numbered as the platform's own file
// errors so that an error line reads familiar.
namespace RecordCode {
inline constexpr std::int32_t Gone = 53;       // file not found
inline constexpr std::int32_t NotARecord = 54; // bad file mode
inline constexpr std::int32_t InUse = 55;      // file already open
inline constexpr std::int32_t Damaged = 57;    // device I/O error
inline constexpr std::int32_t DiskFull = 61;   // disk full
inline constexpr std::int32_t Locked = 70;     // permission denied
inline constexpr std::int32_t ReadOnly = 75;   // path/file access error
} // namespace RecordCode

// A failure whose description is a short cause ("the disk is full"),
// for the error line.
Failure recordFailure(std::int32_t code, const std::string& cause);

// The failure behind the last error of a connection, with its cause in
// plain words: a full disk, a read-only file, a lock held by another
// program, damage, or the system's own words for anything else.
Failure sqliteFailure(sqlite3* db, int result);

// The same failure with the file named in front: "PATH: cause", once. What
// every public entry of this library throws.
Failure naming(const std::string& path, const Failure& failure);

// The cause of a failure that names its file, without the file.
std::string causeOf(const Failure& failure, const std::string& path);

} // namespace stiromat::event
