// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "stations/MqttClient.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace stiromat::stations {

// The broker options that the game and the scoreboard both take: --broker
// URL, --event-name NAME, --broker-password-file FILE and --broker-ca FILE,
// with the password from PasswordVariable or the file, never from the
// command line. Parsing the command line is the program's.
inline constexpr const char* PasswordVariable = "STIROMAT_BROKER_PASSWORD";
inline constexpr const char* DefaultEvent = "event";

QList<QCommandLineOption> brokerCommandLineOptions();

struct BrokerOptions {
    // Empty when no broker was named.
    std::optional<MqttClient::Settings> settings;
    std::string event = DefaultEvent;
    QString problem;
};

// given(name) is the value of an option when it was given. The user, when
// the URL names none, is defaultUser (the station's name, or "scoreboard").
BrokerOptions brokerOptions(const std::function<std::optional<QString>(const QString&)>& given,
                            const QString& environmentPassword, const std::string& defaultUser);

// Takes PasswordVariable out of this process's environment, once read, so
// that no program it starts (the help viewer) inherits the password: its
// value blanked where /proc/PID/environ shows the environment the process
// started with, and the variable unset. Call it before any thread starts.
void dropPasswordVariable();

} // namespace stiromat::stations
