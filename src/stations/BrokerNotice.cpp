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

} // namespace stiromat::stations
