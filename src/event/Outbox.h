// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/DataVersion.h"
#include "event/FileIdentity.h"
#include "event/Run.h"

#include <memory>
#include <string>
#include <vector>

namespace stiromat::event {

class Connection;

// A station's record seen as its outbox: the runs not yet known to have
// reached the event's broker, oldest first, and marking runs as arrived
// once the broker has acknowledged them. It opens a record that exists and
// is of this version, never makes one, and uses a connection of its own,
// so that it may live on another thread than the game's writer. A record
// removed or replaced at its path fails every call: the game writes to the
// one now there, which the caller opens anew. Sending is left to others.
class Outbox {
public:
    // Fails with the file's name and the cause.
    explicit Outbox(std::string path);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // The runs not yet sent, in the order they were finished. Fails, like
    // markSent, when the record at the path is no longer this one.
    std::vector<Run> unsent();
    // Marks the runs sent at the time given (UTC text), in one transaction;
    // ids the record does not hold are passed over.
    void markSent(const std::vector<std::string>& runIds, const std::string& when);
    // True when anything was committed since the last call (and at the
    // first call).
    bool changed();
    // The file it has open.
    const FileIdentity& identity() const { return *identity_; }

private:
    void letGoIfMoved() noexcept;

    std::string path_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<FileIdentity> identity_;
    DataVersion dataVersion_;
};

} // namespace stiromat::event
