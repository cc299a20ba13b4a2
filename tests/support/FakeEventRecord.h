// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EventRecordInterface.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace stiromat::test {

// An event record in memory that keeps its promise as the real one does:
// runs wait, in order, while it is told to fail, and go in, oldest first,
// at the next keep or try once it is not.
class FakeEventRecord : public EventRecordInterface {
public:
    std::vector<FinishedRun> atStart;
    std::vector<FinishedRun> saved;
    std::vector<FinishedRun> waiting;
    // While set, nothing is saved and this is why.
    std::optional<Failure> failure;
    int tries = 0;
    // Runs as keep begins, to look at the window as it is then.
    std::function<void(const FinishedRun&)> onKeep;

    std::vector<FinishedRun> runsSoFar() override { return atStart; }

    RecordReport keep(const FinishedRun& run) override {
        if (onKeep)
            onKeep(run);
        const std::size_t waitedBefore = waiting.size();
        waiting.push_back(run);
        RecordReport report = save();
        report.caughtUp = std::min(report.caughtUp, waitedBefore);
        return report;
    }

    RecordReport saveWaiting() override {
        ++tries;
        return save();
    }

private:
    RecordReport save() {
        RecordReport report;
        if (failure) {
            report.failure = failure;
        } else {
            report.caughtUp = waiting.size();
            saved.insert(saved.end(), waiting.begin(), waiting.end());
            waiting.clear();
        }
        report.waiting = waiting.size();
        return report;
    }
};

} // namespace stiromat::test
