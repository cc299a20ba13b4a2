// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Failure.h"
#include "event/RecordWriter.h"
#include "event/Run.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace stiromat::event {

// The record that lies at a path, as a program that writes it for a whole
// event needs it: a writer for the file there now. A file removed or
// replaced at the path is let go first (its log emptied into it, so that a
// file put there takes in none of its pages), one put there is opened
// afresh, never made anew, and one made read-only is opened again once its
// owner allows it. After a failed write it keeps its writer where the
// cause passes (a lock, a full disk, a read-only file) and lets it go
// otherwise. What to write, and keeping what could not be written, are the
// caller's.
class RecordAtPath {
public:
    // Opens the record, made when missing if so asked; fails as the
    // writer does.
    RecordAtPath(std::string path, RecordWriter::Creation creation);
    ~RecordAtPath();
    RecordAtPath(const RecordAtPath&) = delete;
    RecordAtPath& operator=(const RecordAtPath&) = delete;

    // The writer for the file at the path now, waiting at most `wait` for
    // another program's lock; `reopened`, when given, says whether it is
    // another than the one before. Fails with the record's failure, its
    // file named.
    RecordWriter& writer(std::chrono::milliseconds wait, bool* reopened = nullptr);
    // A write through writer() failed for this cause.
    void failed(const Failure& failure);
    // Whether a writer is open on the file that lies at the path.
    bool intact() const;
    // The runs of the file open, none when none is.
    std::vector<Run> runs();

private:
    std::string path_;
    std::unique_ptr<RecordWriter> writer_;
};

} // namespace stiromat::event
