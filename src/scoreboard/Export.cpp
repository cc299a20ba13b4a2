// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/Export.h"

#include "event/RecordReader.h"
#include "language/Catalogue.h"
#include "scoreboard/PrivateFile.h"
#include "scoreboard/RunsCsv.h"

#include <filesystem>
#include <stdexcept>

namespace stiromat::scoreboard {

namespace {

// Whether out names the record, one of the files SQLite keeps beside it
// (PATH-wal, PATH-shm, PATH-journal) or the station's lock (PATH.lock),
// whichever way the path is spelt. An export renamed over the lock would
// let a second game take the same record.
bool isPartOfRecord(const std::string& record, const std::string& out) {
    std::error_code error;
    const std::string recordPath = std::filesystem::weakly_canonical(record, error).string();
    const std::string outPath = std::filesystem::weakly_canonical(out, error).string();
    if (error)
        return false;
    return outPath == recordPath || outPath.starts_with(recordPath + "-") ||
           outPath == recordPath + ".lock";
}

} // namespace

std::size_t exportRuns(const std::string& record, const std::string& out) {
    if (isPartOfRecord(record, out))
        throw std::runtime_error(
            language::translate("Export",
                                "will not write the export over the event record %1; name "
                                "another file")
                .arg(QString::fromStdString(record))
                .toStdString());
    event::RecordReader reader(record);
    const auto runs = reader.runs();
    writePrivateFile(out, runsCsv(runs));
    return runs.size();
}

} // namespace stiromat::scoreboard
