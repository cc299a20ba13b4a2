// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EventOptions.h"

#include "language/Catalogue.h"

namespace stiromat {

namespace {

// A station's name goes into the record and, between stations, into
// message topics, where "/", "+" and "#" mean something.
bool fitsAStation(const QString& name) {
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == '/' || c == '+' || c == '#')
            return false;
    return !name.trimmed().isEmpty();
}

} // namespace

EventOptions eventOptions(const std::optional<QString>& event,
                          const std::optional<QString>& station,
                          const QProcessEnvironment& environment, const QString& hostName) {
    EventOptions options;
    if (event && event->isEmpty()) {
        options.problem =
            language::translate("EventOptions", "--event needs the name of the event record's file")
                .toStdString();
        return options;
    }
    const QString path = event ? *event : environment.value("STIROMAT_EVENT");
    if (path.isEmpty())
        return options;

    const QString name = station.value_or(hostName);
    if (!fitsAStation(name)) {
        options.problem =
            language::translate(
                "EventOptions",
                "--station needs a name without \"/\", \"+\", \"#\" or control characters")
                .toStdString();
        return options;
    }
    options.recordPath = path.toStdString();
    options.station = name.toStdString();
    return options;
}

} // namespace stiromat
