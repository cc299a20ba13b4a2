// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace stiromat::scoreboard {

class MergedRecord;

// Keeps the broker's runs in the board's own record until they are in it:
// a run the record cannot take (a full disk, a file made read-only, locked,
// removed or replaced) waits in memory and is tried again every
// RetryInterval. A record opened afresh (one put back at its path, or
// another record put there) is given every run of the event, which it
// takes once each by run id. What is wrong is told while it lasts, for the
// board's status line without the path, and once a cause for the
// organiser's terminal with it; so is its mending. No player's name is
// ever in either. Showing the runs is the board's: they need not wait.
class MergedKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds RetryInterval{1};
    // How long the status line says that the record is in order again, or
    // that it was replaced and given every run.
    static constexpr std::chrono::seconds MendedNoticeTime{60};

    explicit MergedKeeper(std::unique_ptr<MergedRecord> record, QObject* parent = nullptr);
    ~MergedKeeper() override;

    // Reads the runs the record holds and starts looking after it.
    void start();
    // Every run of the event it knows: those the record held at the start
    // and those it was given since.
    const std::vector<event::Run>& runs() const { return all_; }
    // Keeps the runs not known yet, now or once the record takes them.
    void keep(const std::vector<event::Run>& runs);
    // How many runs wait for the record.
    std::size_t waiting() const { return waiting_.size(); }
    // What the status line says of the record; empty while all is well.
    const QString& status() const { return status_; }

signals:
    void statusChanged();
    // A line for the organiser's terminal.
    void said(const QString& line);

private:
    void tryKeeping();
    void troubled(const QString& cause);
    void mended();
    void replaced();
    void setStatus(const QString& status);

    std::unique_ptr<MergedRecord> record_;
    std::vector<event::Run> all_;
    std::unordered_set<std::string> known_;
    std::vector<event::Run> waiting_;
    // What keeps the runs out, in words; empty while the record takes them.
    QString cause_;
    QString status_;
    QTimer retry_;
    QTimer mendedNotice_;
};

} // namespace stiromat::scoreboard
