// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/RunTokens.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <unordered_set>

namespace stiromat::scoreboard {

class LiveBoard;

// The pages of single runs, each at /run/TOKEN (RunTokens): which run of
// the board a token names, and its page in the language spoken: the name,
// its place among every run as it stands now, score, seconds, penalty
// points, station, finish and the event's name; never an address. A token
// of no run the board holds names nothing. Serving them is WebBoard's.
class RunPages : public QObject {
public:
    RunPages(const LiveBoard& board, RunTokens tokens, QObject* parent = nullptr);

    void setTitle(const QString& title) { title_ = title; }
    // The page of the run the token names, or nothing.
    std::optional<QByteArray> page(const QString& token);

private:
    void learn();

    const LiveBoard& board_;
    RunTokens tokens_;
    QString title_;
    QByteArray template_;
    // Token to run id, for every run the board has held.
    QHash<QString, std::string> runs_;
    std::unordered_set<std::string> known_;
    // Whether the board took runs since they were last learned.
    bool stale_ = true;
};

} // namespace stiromat::scoreboard
