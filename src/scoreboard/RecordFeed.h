// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stiromat::event {
class RecordReader;
}

namespace stiromat::scoreboard {

// A file as the system tells files apart, whatever its name.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Runs from an event record, read-only, while a game writes it: every
// LookInterval it asks whether anything was committed, and when so hands
// on every run. A record that is missing, not yet made or cannot be read
// is looked for again at the next look; what is wrong with it is told in
// words, without its path, once each time it changes. A record made anew
// at the path (the old one deleted) is another record: its runs replace
// those of the old one.
class RecordFeed : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds LookInterval{200};

    explicit RecordFeed(std::string path, QObject* parent = nullptr);
    ~RecordFeed() override;

    // The first look now, then one every LookInterval.
    void start();
    // What keeps the record from being read, or empty.
    const QString& problem() const { return problem_; }

signals:
    void runs(const std::vector<stiromat::event::Run>& runs);
    // What was handed on before is of a record that is no more.
    void replaced();
    void problemChanged(const QString& problem);

private:
    void look();
    void setProblem(const QString& problem);

    std::string path_;
    std::unique_ptr<event::RecordReader> reader_;
    // Which file the reader has open, and which one was read last.
    std::optional<FileIdentity> open_;
    std::optional<FileIdentity> read_;
    QTimer timer_;
    QString problem_;
};

} // namespace stiromat::scoreboard
