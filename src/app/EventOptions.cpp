// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EventOptions.h"

#include <optional>

namespace stiromat {

namespace {

// The value of "--name VALUE" or "--name=VALUE", the last one given; an
// option without its value gives an empty text.
std::optional<QString> optionValue(const QStringList& arguments, const QString& name) {
    std::optional<QString> value;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == name)
            value = i + 1 < arguments.size() ? arguments[++i] : QString();
        else if (arguments[i].startsWith(name + "="))
            value = arguments[i].mid(name.size() + 1);
    }
    return value;
}

// A station's name goes into the record and, between stations, into
// message topics, where "/", "+" and "#" mean something.
bool fitsAStation(const QString& name) {
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == '/' || c == '+' || c == '#')
            return false;
    return !name.trimmed().isEmpty();
}

} // namespace

EventOptions eventOptions(const QStringList& arguments, const QProcessEnvironment& environment,
                          const QString& hostName) {
    EventOptions options;
    const std::optional<QString> event = optionValue(arguments, "--event");
    if (event && event->isEmpty()) {
        options.problem = "--event needs the name of the event record's file";
        return options;
    }
    const QString path = event ? *event : environment.value("STIROMAT_EVENT");
    if (path.isEmpty())
        return options;

    const QString station = optionValue(arguments, "--station").value_or(hostName);
    if (!fitsAStation(station)) {
        options.problem = "--station needs a name without \"/\", \"+\", \"#\" or control "
                          "characters";
        return options;
    }
    options.recordPath = path.toStdString();
    options.station = station.toStdString();
    return options;
}

} // namespace stiromat
