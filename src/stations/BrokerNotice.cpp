// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/BrokerNotice.h"

#include "language/Catalogue.h"

namespace stiromat::stations {

QString brokerNotice(const StationStatus& status, const QDateTime& now) {
    if (!status.refusal.isEmpty())
        return language::translate(
                   "BrokerNotice",
                   "The scoreboard does not accept this station: %1. Check the station's user "
                   "name and password; the runs are kept and sent once it does.")
            .arg(status.refusal);
    if (status.unsent == 0 || !status.oldestUnsent.isValid() ||
        status.oldestUnsent.secsTo(now) < Patience.count())
        return {};
    const int count = static_cast<int>(status.unsent);
    const QString waiting =
        count == 1 ? language::translate("BrokerNotice", "1 run is not yet on the scoreboard")
                   : language::translate("BrokerNotice", "%1 runs are not yet on the scoreboard")
                         .arg(count);
    if (!status.connected)
        return waiting + language::translate(
                             "BrokerNotice",
                             ": its broker cannot be reached. They are kept and sent when it is "
                             "back.");
    return waiting + language::translate(
                         "BrokerNotice",
                         ": its broker does not answer. They are kept and sent when it does.");
}

QString otherStationsNotice(std::size_t count) {
    const int runs = static_cast<int>(count);
    return runs == 1 ? language::translate(
                           "BrokerNotice",
                           "1 run in this event record was taken under another station's name: "
                           "it stays in this station's record and its export, not on the "
                           "scoreboard.")
                     : language::translate(
                           "BrokerNotice",
                           "%1 runs in this event record were taken under another station's "
                           "name: they stay in this station's record and its export, not on the "
                           "scoreboard.")
                           .arg(runs);
}

} // namespace stiromat::stations
