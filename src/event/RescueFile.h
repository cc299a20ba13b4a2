// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

#include <string>
#include <vector>

namespace stiromat::event {

// The runs a game could not save in its event record when it had to end,
// kept until a later start takes them back into that record: one file per
// record, in a folder of mode 0700, the file mode 0600 and put in place
// whole or not at all. It holds names and addresses: nothing of it goes to
// a log, and a failure names the file and the cause only. Which folder,
// and what becomes of the runs, is the caller's.
//
// The file is text, one line each: "Stiromat rescued runs 1", "record" and
// the record's absolute path, a "run" line per run with its nine fields,
// and "end" with the number of runs; fields are separated by a tab, and a
// field's %, tabs, line breaks and other control characters are written as
// %XX.
class RescueFile {
public:
    // The file for the record at this path (made absolute) in that folder.
    RescueFile(std::string folder, const std::string& recordPath);

    // The folder for rescued runs: $XDG_STATE_HOME/stiromat/rescue, else
    // ~/.local/state/stiromat/rescue; empty when neither is known. Given
    // the two variables' values, or null.
    static std::string folderOf(const char* stateHome, const char* home);

    const std::string& path() const { return path_; }
    bool exists() const;

    // The runs kept, oldest first; none without a file. Fails on a file
    // that is not one, is damaged or belongs to another record.
    std::vector<Run> runs() const;

    // Adds the runs to those kept already, each once by its run id, and
    // writes the file anew; a file there that cannot be read is first set
    // aside beside it, as PATH.unreadable-XXXXXX. Fails with the file as it
    // was.
    void keep(const std::vector<Run>& runs);

    // Once the runs are in the record.
    void remove();

private:
    void setAside();

    std::string folder_;
    std::string record_;
    std::string path_;
};

} // namespace stiromat::event
