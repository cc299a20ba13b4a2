// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/RecordReader.h"

#include "base/Words.h"

#include "event/Connection.h"
#include "event/RecordFailure.h"
#include "event/RecordFile.h"
#include "event/RunTable.h"
#include "event/Schema.h"

#include <chrono>
#include <utility>

namespace stiromat::event {

// The unlocked look comes first, so a file of the wrong kind is refused before a lasting
// connection is opened on it. All pages are then checked once, here, and not again by runs() or
// changed().
RecordReader::RecordReader(std::string path) : path_(std::move(path)) {
    RecordFile::inspect(path_);
    try {
        connection_ = std::make_unique<Connection>(path_, Connection::Access::ReadOnly);
        // A game's commit holds the log only for a moment.
        connection_->setBusyWait(std::chrono::seconds(2));
        // A newer version has already been thrown by verify(), so only an older one is left to
        // refuse; bringing it up to date would need writing.
        if (RecordFile::verify(*connection_, path_, true) < Schema::currentVersion())
            throw recordFailure(
                RecordCode::NotARecord,
                STIROMAT_WORDS("RecordFailure",
                               "it was made by an older version of Stiromat; start the game "
                               "on it once to bring it up to date"));
    } catch (const Failure& failure) {
        throw naming(path_, failure);
    }
}

// Defined here because the header only declares Connection, and unique_ptr needs the whole type to
// delete it.
RecordReader::~RecordReader() = default;

std::vector<Run> RecordReader::runs() {
    try {
        return RunTable::all(*connection_);
    } catch (const Failure& failure) {
        throw naming(path_, failure);
    }
}

bool RecordReader::changed() {
    try {
        return dataVersion_.changed(*connection_);
    } catch (const Failure& failure) {
        throw naming(path_, failure);
    }
}

} // namespace stiromat::event
