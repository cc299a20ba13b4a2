// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/BrokerNotice.h"

#include "language/Catalogue.h"

namespace stiromat::stations {

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Called only with at least one unsent run. The sentence is joined from two separately translated
// halves, which is why the second one starts with its own colon.
QString waitingNotice(const StationStatus& status) {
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
    // The connection stands but runs are still unsent, so the broker is described as silent rather
    // than out of reach.
    return waiting + language::translate(
                         "BrokerNotice",
                         ": its broker does not answer. They are kept and sent when it does.");
}

} // namespace

// Gives one notice at a time: the first condition that holds wins, so the order of the checks is
// their precedence. Causes that stop the whole station come first, then refused runs, then runs
// that merely wait, and last the differing names. Moving a check changes which message hides the
// others.
QString brokerNotice(const StationStatus& status, std::chrono::steady_clock::time_point now) {
    // The text uses %2 before %1; arg fills places by number, so a translation may order them as
    // its grammar needs. Passing both values in one call also keeps a "%1" inside the refusal from
    // being filled in by the user name.
    if (!status.refusal.isEmpty())
        return language::translate(
                   "BrokerNotice",
                   "The scoreboard does not accept this station (broker user %2): %1. Check the "
                   "station's user name and password; the runs are kept and sent once it does.")
            .arg(status.refusal, fromStd(status.user));
    if (status.nameInUse)
        return language::translate(
                   "BrokerNotice",
                   "Another station is on the scoreboard's broker as %1, so this one gave way "
                   "and sends no runs; they are kept in its record. Give each station a name of "
                   "its own (--station) and start this one again.")
            .arg(fromStd(status.station));
    // The problem text is itself a key into the catalogue, looked up in the RecordFailure context
    // before it is put into this sentence.
    if (!status.problem.isEmpty())
        return language::translate("BrokerNotice",
                                   "No run can be sent to the scoreboard: the event record "
                                   "cannot be read (%1). They are sent once it can.")
            .arg(language::translate("RecordFailure", status.problem.toUtf8().constData()));
    // Patience plays no part here: a refusal is told at once, because waiting longer would not
    // cure it.
    if (status.refusedRuns > 0)
        return language::translate(
                   "BrokerNotice",
                   "The scoreboard's broker refuses this station's runs (%1): sent as station "
                   "%2, broker user %3, event %4. The broker must know that station, user and "
                   "event name (--station, --broker, --event-name); the runs are kept and sent "
                   "once it takes them.")
            .arg(status.runRefusal, fromStd(status.station), fromStd(status.user),
                 fromStd(status.event));
    // With one unsent run, 59 seconds of waiting still say nothing and 60 seconds bring the
    // notice. With none unsent, waitingSince is not looked at.
    if (status.unsent > 0 && now - status.waitingSince >= Patience)
        return waitingNotice(status);
    // Also reached while runs wait for less than Patience, so this hint may show first and give
    // way to the waiting notice later.
    if (status.user != status.station)
        return language::translate(
                   "BrokerNotice",
                   "This station is %1 in the event record but logs on to the broker as %2: the "
                   "broker takes a station's runs only under its own user's name.")
            .arg(fromStd(status.station), fromStd(status.user));
    return {};
}

// A count of 0 would give the plural text, not an empty string, so the caller has to skip the call
// then.
QString underOtherNamesNotice(std::size_t count) {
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
