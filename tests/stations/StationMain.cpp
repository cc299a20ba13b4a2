// SPDX-License-Identifier: GPL-3.0-or-later
// A station without its game, for tests that kill it and for the event
// trial: publishes the runs of the record RECORD to the broker URL as
// STATION of EVENT until it is ended; the password comes from the
// environment as the game's does. Given EVERY (milliseconds) it also
// finishes a run of its own that often, kept in the record first as the
// game keeps it.
#include "base/RunScore.h"
#include "event/RecordWriter.h"
#include "event/RunStamp.h"
#include "stations/BrokerOptions.h"
#include "stations/Publisher.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 5 && argc != 6) {
        std::fputs("usage: station RECORD URL EVENT STATION [EVERY]\n", stderr);
        return 2;
    }
    const QString password = QString::fromLocal8Bit(std::getenv("STIROMAT_BROKER_PASSWORD"));
    const auto options = stiromat::stations::brokerOptions(
        [&](const QString& name) -> std::optional<QString> {
            if (name == "broker")
                return QString::fromLocal8Bit(argv[2]);
            if (name == "event-name")
                return QString::fromLocal8Bit(argv[3]);
            return std::nullopt;
        },
        password, argv[4]);
    if (!options.settings)
        return 2;
    const std::string station = argv[4];
    stiromat::stations::Publisher publisher(argv[1], options.event, station, *options.settings);

    std::unique_ptr<stiromat::event::RecordWriter> writer;
    QTimer finishing;
    int finished = 0;
    if (argc == 6) {
        writer = std::make_unique<stiromat::event::RecordWriter>(argv[1]);
        QObject::connect(&finishing, &QTimer::timeout, [&] {
            const std::int64_t seconds = 60 + finished % 90;
            const std::int64_t points = finished % 5 * 10;
            writer->append(
                {stiromat::event::newRunId(), station, "Player " + std::to_string(++finished),
                 "Street 1", "1234 AB Town", seconds, points,
                 *stiromat::runScore(static_cast<double>(seconds), static_cast<double>(points)),
                 stiromat::event::utcTime(std::chrono::system_clock::now())});
            publisher.nudge();
        });
        finishing.start(std::atoi(argv[5]));
    }
    publisher.start();
    std::puts("started");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
