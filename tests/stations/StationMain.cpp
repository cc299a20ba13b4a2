// SPDX-License-Identifier: GPL-3.0-or-later
// A station without its game, for tests that kill it: publishes the runs
// of the record RECORD to the broker URL as STATION of EVENT until it is
// ended; the password comes from the environment as the game's does.
#include "stations/BrokerOptions.h"
#include "stations/Publisher.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 5) {
        std::fputs("usage: station RECORD URL EVENT STATION\n", stderr);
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
    stiromat::stations::Publisher publisher(argv[1], options.event, argv[4], *options.settings);
    publisher.start();
    std::puts("started");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
