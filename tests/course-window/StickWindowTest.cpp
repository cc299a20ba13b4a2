// SPDX-License-Identifier: GPL-3.0-or-later
#include "course-window/StickWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

using stiromat::course_window::StickWindow;

namespace {

// Pushes the stick window's stick with keys and mouse and reads back its position, which runs from
// 0 to 65535 on each axis, with 0 at the left and forward ends. Every push must end at the centre
// again, whether by a release, by the loss of focus or by closing.
constexpr std::uint32_t Centre = stiromat::JoystickReading::Centre;

class StickWindowTest : public ::testing::Test {
protected:
    StickWindowTest() {
        window.show();
        // The window owns the view; the pointer is null if no child has this name, so the drag
        // test checks it first.
        view = window.findChild<QWidget*>("stickView");
    }

    std::pair<std::uint32_t, std::uint32_t> position() {
        const auto reading = window.stick().read();
        return {reading->x, reading->y};
    }

    StickWindow window;
    QWidget* view = nullptr;
};

TEST_F(StickWindowTest, ArrowKeysPushTheStickAndLettingGoReturnsIt) {
    QTest::keyPress(&window, Qt::Key_Up);
    QTest::keyPress(&window, Qt::Key_Right);
    EXPECT_EQ(position(), std::pair(65535u, 0u));
    // A held key's repeats change nothing; letting go does.
    QTest::sendKeyEvent(QTest::Release, &window, Qt::Key_Right, QString(), Qt::NoModifier);
    // The last argument marks the release as auto-repeat, as Qt sends while a key is held; taken
    // for a real one, it would centre the stick under the player's finger.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&window, &repeat);
    EXPECT_EQ(position(), std::pair(Centre, 0u));
    QTest::keyRelease(&window, Qt::Key_Up);
    EXPECT_EQ(position(), std::pair(Centre, Centre));
}

TEST_F(StickWindowTest, DraggingTheKnobMovesTheStickAndLettingGoReturnsIt) {
    ASSERT_NE(view, nullptr);
    const QPoint centre = view->rect().center();
    QTest::mousePress(view, Qt::LeftButton, {}, centre);
    // A full height above the centre is well outside the view, so the stick must stop at its
    // limit, 0, and keep following the mouse there.
    QTest::mouseMove(view, centre + QPoint(0, -view->height()));
    EXPECT_EQ(position(), std::pair(Centre, 0u)) << "pushed forward to the stop";
    QTest::mouseRelease(view, Qt::LeftButton, {}, centre + QPoint(0, -view->height()));
    EXPECT_EQ(position(), std::pair(Centre, Centre));
}

// A key held while the window closes, or while the player moves to another
// window, is never seen let go: the stick must not keep driving.
TEST_F(StickWindowTest, ClosedOrLeftItLetsGoOfTheStick) {
    QTest::keyPress(&window, Qt::Key_Up);
    // Sent directly, so the test needs no second window to take the focus; Up itself is never
    // released.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&window, &away);
    EXPECT_EQ(position(), std::pair(Centre, Centre));

    QTest::keyPress(&window, Qt::Key_Down);
    window.close();
    EXPECT_EQ(position(), std::pair(Centre, Centre));
}

} // namespace
