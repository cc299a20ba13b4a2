// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <cstddef>

namespace stiromat::stations {

// How a station's link to the broker stands, as its game is told: whether
// the broker has us, why not when it refused us, and the runs that have not
// reached it, with when the oldest of them finished.
struct StationStatus {
    bool connected = false;
    QString refusal;
    std::size_t unsent = 0;
    QDateTime oldestUnsent;
    // Unsent runs the record holds under another station's name (this
    // station's earlier name): the broker lets a station write only under
    // its own, so they are kept in the record and its export, not sent.
    std::size_t otherStations = 0;
    // The record cannot be read for its outbox; empty when it can.
    QString problem;

    bool operator==(const StationStatus&) const = default;
};

} // namespace stiromat::stations

Q_DECLARE_METATYPE(stiromat::stations::StationStatus)
