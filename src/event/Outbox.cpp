// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/Outbox.h"

#include "event/Connection.h"
#include "event/FileIdentity.h"
#include "event/RecordFailure.h"
#include "event/RecordFile.h"
#include "event/Schema.h"

#include <chrono>
#include <utility>

namespace stiromat::event {

Outbox::Outbox(std::string path) : path_(std::move(path)) {
    RecordFile::inspect(path_);
    try {
        // Taken first and checked once open: a file put in its place
        // meanwhile is not this one.
        identity_ = std::make_unique<FileIdentity>(path_);
        connection_ = std::make_unique<Connection>(path_, Connection::Access::ReadWrite);
        // Off the game's thread: waiting for the game's commit costs no tick.
        connection_->setBusyWait(std::chrono::seconds(2));
        if (RecordFile::verify(*connection_, path_, true) < Schema::currentVersion())
            throw recordFailure(RecordCode::NotARecord,
                                "the record is of an older version; the game brings it up to date");
        connection_->execute("PRAGMA synchronous = FULL");
        identity_->check(path_);
    } catch (const Failure& failure) {
        letGoIfMoved();
        throw naming(path_, failure);
    }
}

Outbox::~Outbox() {
    letGoIfMoved();
}

void Outbox::letGoIfMoved() noexcept {
    // The game lets the old file's log go when it finds the record replaced;
    // by then a log under that name may be the new record's.
    if (connection_ && identity_ && !identity_->stillAt(path_))
        connection_->keepLogOnClose();
}

std::vector<Run> Outbox::unsent() {
    static const std::string sql =
        std::string("SELECT ") + Schema::RunColumns + " FROM runs WHERE sent IS NULL ORDER BY seq";
    try {
        identity_->check(path_);
        std::vector<Run> runs;
        Statement select(*connection_, sql.c_str());
        while (select.step())
            runs.push_back({select.text(0), select.text(1), select.text(2), select.text(3),
                            select.text(4), select.number(5), select.number(6),
                            static_cast<int>(select.number(7)), select.text(8)});
        return runs;
    } catch (const Failure& failure) {
        throw naming(path_, failure);
    }
}

void Outbox::markSent(const std::vector<std::string>& runIds, const std::string& when) {
    if (runIds.empty())
        return;
    try {
        identity_->check(path_);
        connection_->execute("BEGIN IMMEDIATE");
        try {
            Statement update(*connection_,
                             "UPDATE runs SET sent = ? WHERE run_id = ? AND sent IS NULL");
            for (const std::string& id : runIds) {
                update.reset();
                update.bind(1, when).bind(2, id);
                update.step();
            }
            connection_->execute("COMMIT");
        } catch (...) {
            connection_->rollback();
            throw;
        }
    } catch (const Failure& failure) {
        throw naming(path_, failure);
    }
}

bool Outbox::changed() {
    try {
        return dataVersion_.changed(*connection_);
    } catch (const Failure& failure) {
        throw naming(path_, failure);
    }
}

} // namespace stiromat::event
