// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/DataVersion.h"
#include "event/Run.h"

#include <memory>
#include <string>
#include <vector>

namespace stiromat::event {

class Connection;

// A record opened for reading only, while a game may be writing it: it
// never writes the record and never makes one. Made for a scoreboard that
// looks a few times a second: changed() is a cheap question, runs() reads
// them all. A missing file, one that is not a record, a damaged one and
// one of a newer version are refused with the file's name and the cause.
class RecordReader {
public:
    explicit RecordReader(std::string path);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    const std::string& path() const { return path_; }

    // Every run, in the order they were finished at the record.
    std::vector<Run> runs();

    // True when anything was committed to the record since the last call
    // (and at the first call); it reads no runs.
    bool changed();

private:
    std::string path_;
    std::unique_ptr<Connection> connection_;
    DataVersion dataVersion_;
};

} // namespace stiromat::event
