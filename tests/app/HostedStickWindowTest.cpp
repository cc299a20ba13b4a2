// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen stick's own window as the game hosts it on ports without a
// course window: it opens beside the game window without moving it, comes
// back where the player left it, and never keeps the program running.

#include "app/StickWindowHost.h"
#include "course-window/StickWindow.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

class HostedStickWindowTest : public ::testing::Test {
protected:
    HostedStickWindowTest() {
        game.setFixedSize(300, 250);
        game.show();
        gameAt = game.frameGeometry();
        host.setNeighbour(&game);
    }

    static course_window::StickWindow* window() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<course_window::StickWindow*>(widget))
                return found;
        return nullptr;
    }

    QWidget game;
    QRect gameAt;
    StickWindowHost host;
};

TEST_F(HostedStickWindowTest, OpensWhenAskedBesideTheGameWindowWhichStaysPut) {
    EXPECT_EQ(window(), nullptr) << "nothing opens before the stick is asked for";
    JoystickInterface* stick = host.stick();
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(stick, &window()->stick());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(game.frameGeometry(), gameAt) << "the game window stays where it is";
    const QRect screen = game.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window()->frameGeometry()));
    EXPECT_FALSE(window()->frameGeometry().intersects(game.frameGeometry()));
    const auto reading = stick->read();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->x, JoystickReading::Centre);
    EXPECT_EQ(reading->y, JoystickReading::Centre);
}

TEST_F(HostedStickWindowTest, ClosedItComesBackWhereThePlayerLeftItAtTheNextAsk) {
    JoystickInterface* stick = host.stick();
    ASSERT_NE(window(), nullptr);
    const QPoint movedTo = window()->pos() + QPoint(-20, 30);
    window()->move(movedTo);
    window()->close();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(host.stick(), stick);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->pos(), movedTo);
}

TEST_F(HostedStickWindowTest, ClosingTheGameWindowEndsTheProgramWhileTheStickWindowIsOpen) {
    host.stick();
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, &game, [this] { game.close(); });
    // Should the loop not end, the test ends it after a while and fails.
    QTimer giveUp;
    giveUp.callOnTimeout([] { QCoreApplication::exit(1); });
    giveUp.start(3000);
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
} // namespace stiromat::test
