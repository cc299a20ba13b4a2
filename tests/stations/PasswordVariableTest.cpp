// SPDX-License-Identifier: GPL-3.0-or-later
// The broker password leaves a program's environment once read: the
// scoreboard's /proc/PID/environ no longer shows it, and no program started
// afterwards inherits it (the game's own is held in tests/app).

#include "stations/BrokerOptions.h"
#include "support/ChildProcess.h"
#include "support/EventBroker.h"
#include "support/TempFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;

const std::string Password = "Geheim-7d1f0c";

TEST(PasswordVariable, TheScoreboardDropsItFromItsEnvironmentOnceRead) {
    const std::string url = "mqtt://scoreboard@127.0.0.1:" + std::to_string(freeLoopbackPort());
    ChildProcess board(
        SCOREBOARD_PROGRAM,
        {"--broker", url, "--event-name", "fair", "--http", "127.0.0.1:0", "--headless"},
        {std::string(stations::PasswordVariable) + "=" + Password,
         "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    const auto line = board.readLine(30s);
    ASSERT_TRUE(line && line->starts_with("Serving the board on ")) << line.value_or("no line");
    const std::string environment = fileBytes("/proc/" + std::to_string(board.pid()) + "/environ");
    ASSERT_NE(environment.find("LANG=C.UTF-8"), std::string::npos) << "environ not read";
    EXPECT_EQ(environment.find(Password), std::string::npos);
}

TEST(PasswordVariable, ProgramsStartedOnceItIsDroppedDoNotInheritIt) {
    qputenv(stations::PasswordVariable, QByteArray::fromStdString(Password));
    stations::dropPasswordVariable();
    QProcess child;
    child.start(QStringLiteral("/usr/bin/env"), {});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray environment = child.readAllStandardOutput();
    ASSERT_TRUE(environment.contains("PATH=")) << environment.toStdString();
    EXPECT_FALSE(environment.contains(stations::PasswordVariable)) << environment.toStdString();
    EXPECT_FALSE(environment.contains(QByteArray::fromStdString(Password)));
}

} // namespace
} // namespace stiromat::test
