// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/BoardJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace stiromat::scoreboard {

namespace {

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
    const QJsonValue shared =
        view.shared ? QJsonValue(QJsonObject{{"rank", view.shared->rank},
                                             {"more", static_cast<qint64>(view.shared->more)},
                                             {"text", view.sharedText()}})
                    : QJsonValue();
    QJsonObject board{{"top", top},
                      {"shared", shared},
                      {"latest", view.latest ? QJsonValue(rowJson(*view.latest)) : QJsonValue()},
                      {"runs", static_cast<qint64>(view.runs)}};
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
