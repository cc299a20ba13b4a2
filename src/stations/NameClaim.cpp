// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/NameClaim.h"

#include <QList>

#include <random>

namespace stiromat::stations {

NameClaim::NameClaim() {
    std::random_device random;
    token_ = QByteArray::number(static_cast<qulonglong>(random()) << 32 | random(), 16)
                 .rightJustified(16, '0');
}

QByteArray NameClaim::knock() {
    if (state_ != State::GaveWay)
        state_ = State::Knocking;
    return token_;
}

std::optional<QByteArray> NameClaim::heardKnock(const QByteArray& payload) {
    if (payload == token_ || state_ == State::GaveWay)
        return std::nullopt;
    if (state_ == State::Knocking) {
        // Both came at once: the smaller token goes on.
        if (payload < token_)
            state_ = State::GaveWay;
        return std::nullopt;
    }
    return token_ + ' ' + payload;
}

void NameClaim::heardAnswer(const QByteArray& payload) {
    const QList<QByteArray> parts = payload.split(' ');
    if (parts.size() != 2 || parts[0] == token_ || state_ == State::GaveWay)
        return;
    // An answer to this station's knock means the name is held; one to
    // another's, heard while holding, that two hold it at once.
    if (state_ == State::Knocking ? parts[1] == token_ : parts[0] < token_)
        state_ = State::GaveWay;
}

bool NameClaim::waitedEnough() {
    if (state_ == State::Knocking)
        state_ = State::Holding;
    return state_ == State::Holding;
}

} // namespace stiromat::stations
