// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EventOptions.h"

#include "language/Catalogue.h"
#include "stations/NameRule.h"

namespace stiromat {

EventOptions eventOptions(const std::optional<QString>& event,
                          const std::optional<QString>& station,
                          const QProcessEnvironment& environment, const QString& hostName) {
    EventOptions options;
    // An option given with nothing in it is a mistake, even when STIROMAT_EVENT is set: only an
    // absent option falls back to the variable.
    if (event && event->isEmpty()) {
        options.problem =
            language::translate("EventOptions", "--event needs the name of the event record's file")
                .toStdString();
        return options;
    }
    // An unset variable reads as empty, so unset and empty both mean that no record is kept. The
    // function then returns before the station's name is looked at, and station stays empty.
    const QString path = event ? *event : environment.value("STIROMAT_EVENT");
    if (path.isEmpty())
        return options;

    // The station's name goes into the record and, between stations, into
    // the broker's users and topics: the one rule of names holds for it.
    const QString name = station.value_or(hostName);
    // Stays empty while the name is usable, so it serves as the test below as well as the message.
    QString problem;
    if (!stations::isAName(name))
        problem = station ? language::translate("EventOptions", "--station needs a name of %1")
                                .arg(stations::whatANameHolds())
                          : language::translate("EventOptions",
                                                "this computer's host name \"%1\" is no "
                                                "station's name: give --station with a name of %2")
                                .arg(name, stations::whatANameHolds());
    else if (name == QLatin1String(stations::BoardUser))
        problem =
            language::translate("EventOptions", "--station: \"%1\" is the scoreboard's user on the "
                                                "broker; name the station otherwise")
                .arg(name);
    // With a problem, recordPath and station are left empty: a caller has either a message or a
    // usable pair.
    if (!problem.isEmpty()) {
        options.problem = problem.toStdString();
        return options;
    }
    options.recordPath = path.toStdString();
    options.station = name.toStdString();
    return options;
}

} // namespace stiromat
