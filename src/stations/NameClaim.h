// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

namespace stiromat::stations {

// Whether this station may go by its name on the broker, found by knocking
// before it says it is there: each station carries a token of its own; one
// that holds the name answers every knock under it, and one that has just
// connected knocks and takes the name only when nobody answers within
// KnockWait. Of two that knock at once, or two that find each other
// holding, the one with the smaller token keeps the name. A station that
// finds the name in use gives way for good. It does no I/O: the caller
// sends what it returns, on the station's knock and answer topics, and
// tells it what it heard and when the wait is over.
class NameClaim {
public:
    static constexpr std::chrono::milliseconds KnockWait{2000};

    enum class State { Knocking, Holding, GaveWay };

    NameClaim();

    State state() const { return state_; }
    const QByteArray& token() const { return token_; }

    // A new link to the broker: knocks again, unless it gave way. The
    // knock's payload.
    QByteArray knock();
    // A knock under this name; the answer to send, if any.
    std::optional<QByteArray> heardKnock(const QByteArray& payload);
    // An answer to a knock under this name.
    void heardAnswer(const QByteArray& payload);
    // KnockWait went by since the last knock: true when the name is held
    // from now on.
    bool waitedEnough();

private:
    QByteArray token_;
    State state_ = State::Knocking;
};

} // namespace stiromat::stations
