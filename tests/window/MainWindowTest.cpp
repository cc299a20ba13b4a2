// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MainWindow.h"
#include "support/FormFixture.h"
#include "window/WindowDesign.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

// Builds the real window on the fixture's form and checks it as a user would meet it: layout,
// fonts, tab order, start-up, typing, a run and closing. The tests reach widgets by object name
// through find, act on them, then compare widget contents, the form's state and the calls recorded
// by the fixture's brick. The form belongs to the base class, so it exists before the window that
// is built on it and outlives it.
class MainWindowTest : public FormFixture {
protected:
    MainWindowTest() : window(form) {}

    // A missing or wrongly typed widget fails the test without stopping it, since a function that
    // returns a value can't use ASSERT. The caller then gets null.
    template <typename Widget = QWidget> Widget* find(const char* name) {
        auto* widget = window.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Shows the window and lets the queued start-up run.
    void showAndSettle() {
        window.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    MainWindow window;
};

// Reads the visible text of whichever widget kind matches; the button cast covers push buttons and
// check boxes alike. A widget of another kind, such as List1, gives a null string, which compares
// equal to the empty caption in the table.
QString captionOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* box = qobject_cast<QLineEdit*>(widget))
        return box->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget))
        return box->toPlainText();
    return {};
}

TEST_F(MainWindowTest, EveryControlHasItsCaptionAndPlace) {
    // Fatal on purpose: the divisions by 15 below hold only at this scale, where 1440 twips per
    // inch over 96 pixels give 15.
    ASSERT_DOUBLE_EQ(window.twipsPerPixel(), 15.0); // 96 DPI
    EXPECT_EQ(window.windowTitle(), "Stiromat-Orn");
    EXPECT_EQ(window.size(), QSize(523, 472));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    for (const DesignedControl& c : DesignedControls) {
        QWidget* widget = find(c.name);
        if (!widget)
            continue;
        EXPECT_EQ(captionOf(widget), QString::fromUtf8(c.caption)) << c.name;
        // For example, cmdTest at left 1680 and width 855 must sit at pixel 112 and be 57 wide.
        EXPECT_EQ(widget->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15))
            << c.name;
    }
}

TEST_F(MainWindowTest, LargeFontsStatusLineCheckBoxListAndTimerAreSetUp) {
    for (const char* name : {"CmdStart", "Label7", "LblPunt", "Label9", "LblTijd"}) {
        const QFont font = find(name)->font();
        EXPECT_EQ(font.pointSize(), 24) << name;
        EXPECT_TRUE(font.bold()) << name;
    }
    EXPECT_FALSE(find("Label8")->font().bold());

    auto* result = find<QPlainTextEdit>("txtResult");
    EXPECT_TRUE(result->isReadOnly());
    EXPECT_TRUE(result->textInteractionFlags() & Qt::TextSelectableByMouse);
    // QColor ignores the alpha byte of a plain RGB number, so this compares with an opaque colour.
    EXPECT_EQ(result->palette().color(QPalette::Base), QColor(0xD4D0C8));

    auto* check = find<QCheckBox>("chkHelp");
    EXPECT_TRUE(check->isChecked());
    check->click();
    EXPECT_FALSE(check->isChecked());
    // Toggling the box must send nothing to the brick.
    EXPECT_TRUE(brick->calls.empty());

    auto* timer = window.findChild<QTimer*>("TmrRefresh");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 150);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(MainWindowTest, TabOrderFollowsTheTabIndices) {
    const char* order[] = {"cmdTest", "txtResult", "cmdHelp", "chkHelp", "TxtX",     "TxtY",
                           "TxtDX",   "TxtDY",     "Text1",   "Text2",   "CmdStart", "Text3",
                           "Text4",   "Text5",     "List1",   "Text6"};
    QWidget* widget = find(order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // The focus chain also holds widgets that Tab skips, such as labels, so step on until one
        // accepts Tab focus. Stepping before testing keeps the loop from stopping at the current
        // widget.
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        EXPECT_EQ(widget->objectName().toStdString(), order[i]);
    }
}

TEST_F(MainWindowTest, FirstShowRunsTheStartUpOnceAndLaterActivationsDoNot) {
    EXPECT_TRUE(brick->calls.empty());
    showAndSettle();
    EXPECT_EQ(std::count(brick->calls.begin(), brick->calls.end(), "OpenLink sim"), 1);
    EXPECT_EQ(find<QPlainTextEdit>("txtResult")->toPlainText(), "Ok");

    // Both a bare activation event and a full hide and show must leave the count at one.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    window.hide();
    showAndSettle();
    EXPECT_EQ(std::count(brick->calls.begin(), brick->calls.end(), "OpenLink sim"), 1);
}

TEST_F(MainWindowTest, TestButtonWritesOk) {
    find<QPushButton>("cmdTest")->click();
    EXPECT_EQ(find<QPlainTextEdit>("txtResult")->toPlainText(), "Ok");
    EXPECT_EQ(brick->calls.back(), "SendCommand sound 3 0 0 omitted");
}

TEST_F(MainWindowTest, TypingStartAndFinishShowInTheWindow) {
    showAndSettle();
    QTest::keyClicks(find("Text3"), "Anna");
    QTest::keyClicks(find("Text4"), "Dorp 1");
    QTest::keyClicks(find("Text5"), "1234 Ergens");
    EXPECT_EQ(text(Control::Text3), "Anna");

    find<QPushButton>("CmdStart")->click();
    EXPECT_TRUE(find("CmdStart")->isHidden());
    EXPECT_TRUE(window.findChild<QTimer*>("TmrRefresh")->isActive());

    controls().addEntry("990  Zoe");
    // Only the text "poll 9,2" gets 1; other commands get 50, the reading expected in Text6 below.
    brick->commandResult = [](const std::string& text) { return text == "poll 9,2" ? 1 : 50; };
    // Calling the tick directly avoids waiting for the 150 ms timer, and this one tick must finish
    // the run.
    form.timer();
    auto* list = find<QListWidget>("List1");
    ASSERT_EQ(list->count(), 2);
    // The new 1000 entry stands above 990 although 990 was added first, which fits text order: "1"
    // sorts before "9".
    EXPECT_EQ(list->item(0)->text(), "1000  Anna Dorp 1 1234 Ergens");
    EXPECT_EQ(list->item(1)->text(), "990  Zoe");
    EXPECT_FALSE(find("CmdStart")->isHidden());
    EXPECT_FALSE(window.findChild<QTimer*>("TmrRefresh")->isActive());
    EXPECT_EQ(find<QLineEdit>("Text6")->text(), "50");
    EXPECT_EQ(find<QLineEdit>("TxtDY")->text(), "0");
}

TEST_F(MainWindowTest, ClosingTheWindowDuringARunStopsItsTicks) {
    showAndSettle();
    enterPlayer();
    find<QPushButton>("CmdStart")->click();
    // Cleared before closing, so a call made by the close itself would also fail the test.
    forgetCalls();
    window.close();
    // The program ends with its window; until it has, no tick may drive
    // the model or open a message box.
    QEventLoop loop;
    // At 150 ms per tick, 500 ms leaves room for three ticks if the timer were still running.
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(brick->calls, std::vector<std::string>{});
}

TEST_F(MainWindowTest, ClickOnTheReadingSetsTheThreshold) {
    auto* text6 = find<QLineEdit>("Text6");
    QTest::keyClicks(text6, "37");
    QTest::mouseClick(text6, Qt::LeftButton);
    EXPECT_EQ(state().PenaltyThreshold, 37);
}

} // namespace
} // namespace stiromat::test
