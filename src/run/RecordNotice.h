// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EventRecordInterface.h"

#include <functional>
#include <string>

namespace stiromat {

class Controls;
class StatusLine;

// What the status line says about the event record: at a finish whose run
// could not be saved, an error line with the cause; once the runs that
// waited are saved, that they are, in place of its own error line only.
// Nothing is said while all goes well.
class RecordNotice {
public:
    using Told = std::function<void(const std::string& line)>;

    RecordNotice(StatusLine& status, const Controls& controls);

    // Who hears each line as the status line shows it (the organiser's
    // terminal); the lines name no player.
    void tellShownLinesTo(Told told) { told_ = std::move(told); }

    void finished(const RecordReport& report);
    // After a try between runs: a changed cause or the runs saved, shown
    // only while the status line still shows this notice's last line.
    void retried(const RecordReport& report);
    // Whether the status line still shows that runs wait to be saved.
    bool showsWaitingRuns() const;

private:
    static std::string lineFor(const RecordReport& report);
    bool stillShown() const;
    void show(std::string line, bool waiting);

    StatusLine& status_;
    const Controls& controls_;
    Told told_;
    std::string shown_;
    bool waitingShown_ = false;
};

} // namespace stiromat
