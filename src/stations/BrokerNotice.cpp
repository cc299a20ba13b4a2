// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/BrokerNotice.h"

#include <QCoreApplication>

namespace stiromat::stations {

namespace {

QString tr(const char* text, int count = -1) {
    return QCoreApplication::translate("BrokerNotice", text, nullptr, count);
}

} // namespace

QString brokerNotice(const StationStatus& status, const QDateTime& now) {
    if (!status.refusal.isEmpty())
        return tr("The scoreboard does not accept this station: %1. Check the station's user "
                  "name and password; the runs are kept and sent once it does.")
            .arg(status.refusal);
    if (status.unsent == 0 || !status.oldestUnsent.isValid() ||
        status.oldestUnsent.secsTo(now) < Patience.count())
        return {};
    const int count = static_cast<int>(status.unsent);
    const QString waiting = count == 1 ? tr("1 run is not yet on the scoreboard")
                                       : tr("%n runs are not yet on the scoreboard", count);
    if (!status.connected)
        return waiting + tr(": its broker cannot be reached. They are kept and sent when it is "
                            "back.");
    return waiting + tr(": its broker does not answer. They are kept and sent when it does.");
}

QString otherStationsNotice(std::size_t count) {
    const int runs = static_cast<int>(count);
    return runs == 1 ? tr("1 run in this event record was taken under another station's name: "
                          "it stays in this station's record and its export, not on the "
                          "scoreboard.")
                     : tr("%n runs in this event record were taken under another station's "
                          "name: they stay in this station's record and its export, not on the "
                          "scoreboard.",
                          runs);
}

} // namespace stiromat::stations
