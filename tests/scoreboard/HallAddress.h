// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

namespace stiromat::scoreboard::test {

// An IPv4 address of this computer other than loopback, such as a hall's
// network gives it, for a page that phones would open: one it has (up,
// not link-local), or, run as root on a computer without one, an address
// of the range set aside for tests (198.18.0.0/15) that it puts on the
// loopback interface, which needs no network and no kernel module, and
// takes away again at the end.
class HallAddress {
public:
    HallAddress();
    ~HallAddress();
    HallAddress(const HallAddress&) = delete;
    HallAddress& operator=(const HallAddress&) = delete;

    // Empty when there is none; why() then says why.
    const QString& address() const { return address_; }
    const std::string& why() const { return why_; }
    // Whether it could not even be made as root, so that no test may skip.
    bool mustHave() const { return root_; }

private:
    QString address_;
    QString added_;
    std::string why_;
    bool root_ = false;
};

} // namespace stiromat::scoreboard::test
