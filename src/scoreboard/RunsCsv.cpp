// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/RunsCsv.h"

#include "scoreboard/CsvCell.h"
#include "scoreboard/Ranking.h"

#include <QDateTime>
#include <QString>

#include <cstdlib>

namespace stiromat::scoreboard {

// Writes runs as CSV text in the order rankRuns() gives them. runsCsv() builds the whole text in
// memory, byte-order mark and header first, and passes each value through textCell() or
// numberCell() before csvRecord() makes a record of them. localFinishTime() supplies the finish
// column.
std::string localFinishTime(const std::string& finished) {
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(finished), Qt::ISODateWithMs);
    if (!time.isValid())
        return finished;
    const QDateTime local = time.toLocalTime();
    // The offset tells apart the two runs of the hour that comes twice when
    // the clocks go back.
    const int minutes = local.offsetFromUtc() / 60;
    // The sign is set apart from the digits, since -30 / 60 is 0 and would lose it: 120 minutes
    // give +02:00, -210 give -03:30.
    const QString offset = QStringLiteral("%1%2:%3")
                               .arg(minutes < 0 ? '-' : '+')
                               .arg(std::abs(minutes) / 60, 2, 10, QChar('0'))
                               .arg(std::abs(minutes) % 60, 2, 10, QChar('0'));
    return (local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + offset).toStdString();
}

std::string runsCsv(const std::vector<event::Run>& runs) {
    // The game's own words for its boxes and labels.
    std::string csv = "\xEF\xBB\xBF";
    csv += csvRecord({"Rang", "Naam", "Straat en nummer", "Postcode en plaats", "Aantal seconden",
                      "Strafpunten", "Score", "Finish (lokale tijd)", "Station", "Run-id"});
    for (const RankedRun& ranked : rankRuns(runs)) {
        const event::Run& run = ranked.run;
        // These cells must keep the order of the header's names above; nothing else ties a value
        // to its column.
        csv += csvRecord({numberCell(ranked.rank), textCell(run.name),
                          textCell(run.streetAndNumber), textCell(run.postcodeAndTown),
                          numberCell(run.seconds), numberCell(run.points), numberCell(run.score),
                          textCell(localFinishTime(run.finished)), textCell(run.station),
                          textCell(run.runId)});
    }
    return csv;
}

} // namespace stiromat::scoreboard
