// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/EventOptions.h"
#include "base/EventRecordInterface.h"

#include <QTimer>

#include <memory>

namespace stiromat {

class Form;

// The event record of the running game, when the organiser asked for one:
// opened before the window shows, refused then with one message on
// standard error and in a box, and offered to the form's routines. Between
// runs it has the form try the runs that wait again every second. What the
// record does with a run is the record's.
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

private:
    std::unique_ptr<EventRecordInterface> record_;
    QTimer retry_;
};

} // namespace stiromat
