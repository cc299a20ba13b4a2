// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/EventOptions.h"
#include "base/EventRecordInterface.h"

#include <QTimer>

#include <memory>
#include <string>

namespace stiromat {

class Form;
namespace event {
class GameRecord;
}

// The event record of the running game, when the organiser asked for one:
// opened before the window shows, refused then with one message on
// standard error and in a box, and offered to the form's routines. Runs
// rescued when the game last ended before they were saved are offered back
// to it first, in a question box. Between runs it has the form try the
// runs that wait again every second, and standard error hears each line
// the status line shows about the record. As the program ends it has the
// record try once more and rescue what still waits. What the record does
// with a run is the record's; where the rescue file lies is the rescue
// file's (event/RescueFile.h).
class EventRecordHost {
public:
    EventRecordHost();
    ~EventRecordHost();

    // False when the record cannot be used; the message has been shown and
    // the program should end.
    bool open(const EventOptions& options);

    // The record, or the one that keeps nothing.
    EventRecordInterface& record();

    void saveWaitingRunsOf(Form& form);

    // As the program ends, after the window: the runs that still wait are
    // saved, or kept in the rescue file, and standard error says how many
    // went where (never who). Done once; also when the program ends through
    // exit() while the record is open.
    void rescueWaitingRuns();

private:
    void offerRescuedRuns();

    std::unique_ptr<event::GameRecord> record_;
    std::string recordPath_;
    std::string rescueFolder_;
    QTimer retry_;
    bool rescued_ = false;
};

} // namespace stiromat
