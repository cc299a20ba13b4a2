// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stiromat::event {

class Connection;

// The shape of an event record and how a record of an older shape is
// brought up to date. The file says it is ours through its application id
// and its shape through its user version; each step of the list takes a
// record one version up, and a record newer than the list is never
// touched. Which files to open and when is left to the reader and writer.
namespace Schema {

// "StOr", in the header of every event record.
inline constexpr std::int32_t ApplicationId = 0x53744f72;

// Step i takes a record from version i to version i + 1; version 0 is a
// file with nothing in it yet.
const std::vector<std::string>& steps();

// The version this build writes and reads.
int currentVersion();

// Brings the record up to the last step, all steps in one transaction, and
// marks the file as ours; a failing step leaves the record as it was.
// Passing the steps lets a test try a step that is not written yet.
void upgrade(Connection& connection, const std::vector<std::string>& steps = Schema::steps());

// The columns of a run, in the order runs are read.
inline constexpr const char* RunColumns =
    "run_id, station, name, street_and_number, postcode_and_town, seconds, points, score, "
    "finished";

} // namespace Schema

} // namespace stiromat::event
