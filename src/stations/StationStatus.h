// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

#include <chrono>
#include <cstddef>
#include <string>

namespace stiromat::stations {

// How a station's link to the broker stands, as its game is told: who the
// station is to the broker, whether the broker has us and why not, the
// runs that have not reached it and since when the oldest of them waits,
// the runs it refused, and whether the record can be read at all.
struct StationStatus {
    std::string station;
    std::string user;
    std::string event;
    bool connected = false;
    // The broker refused the connection; empty while it does not.
    QString refusal;
    // Another station is on the broker under this station's name: this one
    // gave way and sends nothing.
    bool nameInUse = false;
    std::size_t unsent = 0;
    // When this station first found its oldest unsent run unsent, on the
    // steady clock: a wall clock set at boot would make a wait look long.
    std::chrono::steady_clock::time_point waitingSince{};
    // Unsent runs the record holds under another station's name (this
    // station's earlier name): the broker lets a station write only under
    // its own, so they are kept in the record and its export, not sent.
    std::size_t underOtherNames = 0;
    // Runs the broker acknowledged without taking them, and why: they stay
    // unsent and are offered again at the next connect.
    std::size_t refusedRuns = 0;
    QString runRefusal;
    // The record cannot be read for its outbox; empty when it can.
    QString problem;

    bool operator==(const StationStatus&) const = default;
};

} // namespace stiromat::stations

Q_DECLARE_METATYPE(stiromat::stations::StationStatus)
