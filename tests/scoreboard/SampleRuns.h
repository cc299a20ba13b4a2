// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

#include <QDateTime>
#include <QUuid>

#include <chrono>
#include <string>

namespace stiromat::scoreboard::test {

// A finish time as the record writes it, UTC with milliseconds.
inline std::string isoTime(std::chrono::system_clock::time_point time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

// A run with a fresh run id, scored as the game scores it, with an address
// that a test can look for where it must not be.
inline event::Run
sampleRun(const std::string& name, int score,
          std::chrono::system_clock::time_point finished = std::chrono::system_clock::now()) {
    event::Run run;
    run.runId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    run.station = "zaal-1";
    run.name = name;
    run.streetAndNumber = "Kerkstraat 12";
    run.postcodeAndTown = "1234 AB Utrecht";
    run.seconds = 60;
    run.points = 1000 - 60 - score;
    run.score = score;
    run.finished = isoTime(finished);
    return run;
}

} // namespace stiromat::scoreboard::test
