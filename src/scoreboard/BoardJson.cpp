// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/BoardJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace stiromat::scoreboard {

namespace {

// Turns a board view into one compact JSON object. boardJson converts the ranked rows through
// rowJson and the states of the driving rows through stateWord, which answers "driving" for
// whatever is neither finished nor stopped. The keys for the top list, shared place, latest run,
// run count and driving rows are present in each answer, while those for stations and ignored
// depend on the view.
const char* stateWord(DrivingRow::State state) {
    switch (state) {
    case DrivingRow::State::Finished:
        return "finished";
    case DrivingRow::State::Stopped:
        return "stopped";
    case DrivingRow::State::Driving:
        break;
    }
    return "driving";
}

// Used for the top rows and for the latest run, so a reader finds the same four fields in both.
QJsonObject rowJson(const BoardRow& row) {
    return {{"rank", row.rank},
            {"name", QString::fromStdString(row.name)},
            {"score", row.score},
            {"latest", row.latest}};
}

} // namespace

QByteArray boardJson(const BoardView& view) {
    QJsonArray top;
    for (const BoardRow& row : view.top)
        top.append(rowJson(row));
    // A default QJsonValue is null, so without a shared place the key stays and holds null; the
    // latest run is treated the same way.
    const QJsonValue shared =
        view.shared ? QJsonValue(QJsonObject{{"rank", view.shared->rank},
                                             {"more", static_cast<qint64>(view.shared->more)},
                                             {"text", view.sharedText()}})
                    : QJsonValue();
    // The counts are cast to qint64 because QJsonValue has no constructor of its own for
    // std::size_t.
    QJsonObject board{{"top", top},
                      {"shared", shared},
                      {"latest", view.latest ? QJsonValue(rowJson(*view.latest)) : QJsonValue()},
                      {"runs", static_cast<qint64>(view.runs)}};
    // Without driving rows this goes out as an empty array, not as null.
    QJsonArray driving;
    for (const DrivingRow& row : view.driving)
        driving.append(QJsonObject{{"station", QString::fromStdString(row.station)},
                                   {"name", QString::fromStdString(row.name)},
                                   {"seconds", static_cast<qint64>(row.seconds)},
                                   {"points", static_cast<qint64>(row.points)},
                                   {"state", stateWord(row.state)},
                                   {"text", row.figuresText()}});
    board.insert("driving", driving);
    // Either condition brings both keys: with no stations but an ignored count of 2, stations is
    // an empty array and ignored is 2. A reader has to cope with both being absent.
    if (!view.stations.empty() || view.ignored > 0) {
        QJsonArray stations;
        for (const StationRow& station : view.stations)
            stations.append(QJsonObject{{"name", QString::fromStdString(station.name)},
                                        {"online", station.online},
                                        {"runs", static_cast<qint64>(station.runs)}});
        board.insert("stations", stations);
        board.insert("ignored", static_cast<qint64>(view.ignored));
    }
    return QJsonDocument(board).toJson(QJsonDocument::Compact);
}

} // namespace stiromat::scoreboard
