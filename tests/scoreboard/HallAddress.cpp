// SPDX-License-Identifier: GPL-3.0-or-later
#include "HallAddress.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <unistd.h>

namespace stiromat::scoreboard::test {

namespace {

// What `ip ARGUMENTS` said when it failed, or nothing.
std::string ip(const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(
        QStringLiteral("ip"), {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    if (program.isEmpty())
        return "ip is not installed (Debian package iproute2)";
    QProcess process;
    // With stderr merged into the output, readAll() below carries the reason ip gives for a
    // failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return "ip did not end";
    // exitCode() means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "ip " + arguments.join(' ').toStdString() + ": " +
               process.readAll().trimmed().toStdString();
    return {};
}

} // namespace

HallAddress::HallAddress() {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress& host = entry.ip();
            if (host.protocol() == QAbstractSocket::IPv4Protocol && !host.isLoopback() &&
                !host.isLinkLocal()) {
                // The first fitting address wins. added_ stays empty, so the destructor leaves the
                // computer's own address alone.
                address_ = host.toString();
                return;
            }
        }
    }
    // Set only once the search has failed, so mustHave() is false whenever the computer had an
    // address of its own.
    root_ = ::geteuid() == 0;
    if (!root_) {
        why_ = "this computer has no IPv4 address other than loopback, and only root can put "
               "one on it for the test";
        return;
    }
    // One of many, so that tests running at once do not share it.
    const quint32 host = QRandomGenerator::global()->bounded(1u, 65534u);
    // bounded() excludes its upper end, so host runs from 1 to 65533; 258, for one, is 1 * 256 + 2
    // and gives 198.18.1.2.
    const QString candidate = QStringLiteral("198.18.%1.%2").arg(host >> 8).arg(host & 0xff);
    // An empty answer from ip() means success, so why_ also tells whether the address was put on.
    why_ = ip({"address", "add", candidate + "/32", "dev", "lo"});
    if (why_.empty())
        address_ = added_ = candidate;
    else
        why_ = "this computer has no IPv4 address other than loopback, and none could be put on "
               "it: " +
               why_;
}

HallAddress::~HallAddress() {
    // added_ is set only after ip() succeeded, so nothing is removed that this object did not put
    // there.
    if (!added_.isEmpty())
        ip({"address", "del", added_ + "/32", "dev", "lo"});
}

} // namespace stiromat::scoreboard::test
