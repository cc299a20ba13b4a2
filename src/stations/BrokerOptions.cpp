// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/BrokerOptions.h"

#include "language/Catalogue.h"
#include "stations/NameRule.h"

#include <QFile>
#include <QtGlobal>

#include <cstring>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace stiromat::stations {

// brokerOptions asks for these options by the same names, so a name changed here has to change
// there too.
QList<QCommandLineOption> brokerCommandLineOptions() {
    return {
        QCommandLineOption(
            QStringLiteral("broker"),
            language::translate(
                "BrokerOptions",
                "The event's MQTT broker, mqtt://[USER@]HOST[:PORT] or mqtts://… for TLS, "
                "through which the stations' finished runs reach one scoreboard."),
            QStringLiteral("URL")),
        QCommandLineOption(QStringLiteral("event-name"),
                           language::translate("BrokerOptions",
                                               "The event's name on the broker (default: event)."),
                           QStringLiteral("NAME")),
        QCommandLineOption(
            QStringLiteral("broker-password-file"),
            language::translate("BrokerOptions",
                                "Read the broker password from the first line of FILE."),
            QStringLiteral("FILE")),
        QCommandLineOption(
            QStringLiteral("broker-ca"),
            language::translate("BrokerOptions",
                                "The certificate authority that signed an mqtts:// broker's "
                                "certificate (default: the system's)."),
            QStringLiteral("FILE")),
    };
}

// There are three outcomes: problem is set and says what is wrong; neither problem nor settings is
// set, because no broker was asked for; or settings is filled in. It is assigned only at the very
// end, so a result with a problem never carries half-checked settings, though event may already be
// set.
BrokerOptions brokerOptions(const std::function<std::optional<QString>(const QString&)>& given,
                            const QString& environmentPassword, const std::string& defaultUser) {
    BrokerOptions options;
    const auto url = given(QStringLiteral("broker"));
    const auto event = given(QStringLiteral("event-name"));
    const auto passwordFile = given(QStringLiteral("broker-password-file"));
    const auto caFile = given(QStringLiteral("broker-ca"));
    if (!url) {
        // Without a broker these options would have no effect, so they are reported rather than
        // ignored. Only the first in this order is named: with --broker-ca and --event-name both
        // given, it is event-name.
        for (const char* name : {"event-name", "broker-password-file", "broker-ca"})
            if (given(QString::fromLatin1(name))) {
                options.problem =
                    language::translate("BrokerOptions", "--%1 goes with --broker URL").arg(name);
                return options;
            }
        return options;
    }
    QString problem;
    const auto address = parseBrokerAddress(*url, problem);
    if (!address) {
        options.problem = "--broker: " + problem;
        return options;
    }
    if (event) {
        if (!isAName(*event)) {
            options.problem =
                language::translate("BrokerOptions", "--event-name needs a name of %1")
                    .arg(whatANameHolds());
            return options;
        }
        options.event = event->toStdString();
    }
    MqttClient::Settings settings;
    settings.address = *address;
    if (settings.address.user.empty())
        settings.address.user = defaultUser;
    else if (!isAName(QString::fromStdString(settings.address.user))) {
        options.problem =
            language::translate("BrokerOptions", "--broker needs a user (mqtt://USER@HOST) of %1")
                .arg(whatANameHolds());
        return options;
    }
    // The environment's password is only the starting value: a password file replaces it, even
    // when the file's first line is empty.
    settings.password = environmentPassword.toStdString();
    if (passwordFile) {
        QFile file(*passwordFile);
        if (!file.open(QIODevice::ReadOnly)) {
            options.problem =
                language::translate("BrokerOptions", "--broker-password-file: %1 cannot be read")
                    .arg(*passwordFile);
            return options;
        }
        // Reads at most 4096 bytes. Trimming removes the line end, but also blanks at either side,
        // so a password from a file cannot begin or end with white space.
        settings.password = QString::fromUtf8(file.readLine(4096)).trimmed().toStdString();
    }
    if (caFile) {
        if (!address->tls) {
            options.problem =
                language::translate("BrokerOptions", "--broker-ca goes with an mqtts:// broker");
            return options;
        }
        // Tests only that the file is there; whether it holds a usable certificate is not checked
        // here.
        if (!QFile::exists(*caFile)) {
            options.problem =
                language::translate("BrokerOptions", "--broker-ca: %1 does not exist").arg(*caFile);
            return options;
        }
        settings.caFile = caFile->toStdString();
    }
    options.settings = settings;
    return options;
}

// Call it once the password has been copied out, since a later lookup finds nothing.
void dropPasswordVariable() {
#ifndef _WIN32
    // Unsetting alone may leave the characters in memory, so the value is overwritten first, while
    // the entry can still be found. The test for "=" right after the name spares variables whose
    // longer names merely begin the same way.
    const std::size_t length = std::strlen(PasswordVariable);
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, PasswordVariable, length) == 0 && (*entry)[length] == '=')
            std::memset(*entry + length + 1, 0, std::strlen(*entry + length + 1));
#endif
    qunsetenv(PasswordVariable);
}

} // namespace stiromat::stations
