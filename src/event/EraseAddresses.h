// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace stiromat::event {

// Blanks the street and number and the postcode and town of every run in
// the record, keeping names and scores, and rewrites the file so that no
// page of it, nor of its log, still holds an address. Refused while a game
// holds the record (its list would keep the addresses and write more) and
// for a file that is not a record; fails with the file's name and cause.
// Gives the number of runs that had an address.
std::size_t eraseAddresses(const std::string& path);

} // namespace stiromat::event
