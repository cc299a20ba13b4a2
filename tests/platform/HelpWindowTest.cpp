// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HelpWindow.h"

#include "base/Failure.h"
#include "link/LinkFailure.h"
#include "platform/DesktopHelp.h"
#include "sim/Simulator.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace stiromat {
namespace {

// The block that carries an anchor, or an invalid block.
QTextBlock blockOf(const QTextBrowser& browser, const QString& anchor) {
    // Anchor names sit in the character format of text fragments, not on blocks, so each block is
    // searched fragment by fragment. The first match in document order wins if a name occurs
    // twice.
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().anchorNames().contains(anchor))
                return block;
    // A default-built block is invalid, so callers have to check isValid() before they measure the
    // block or read its text.
    return {};
}

// Whether the block's top line lies in the part of the document on screen.
bool onScreen(const QTextBrowser& browser, const QTextBlock& block) {
    // The layout gives the block's top in document coordinates, and the scroll bar's value is the
    // document height hidden above the viewport, so the two can be compared directly.
    const qreal top = browser.document()->documentLayout()->blockBoundingRect(block).top();
    const int scrolled = browser.verticalScrollBar()->value();
    // The range is half open. Scrolled to 1000 with a viewport 400 high, a top at 1000 counts and
    // one at 1400 does not. A block whose top has just scrolled off counts as off screen even if
    // its lower lines still show.
    return top >= scrolled && top < scrolled + browser.viewport()->height();
}

class HelpWindowTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no scroll position or source carries over
    // from one test to the next.
    HelpWindow window;
};

TEST_F(HelpWindowTest, OpensAtItsContents) {
    ASSERT_TRUE(window.showContents());
    // Pending show and layout events have to be handled before visibility and scroll position are
    // measured.
    QApplication::processEvents();

    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), "Stiromat-Orn Help");
    EXPECT_EQ(window.browser()->source().fragment(), "contents");
    const QTextBlock contents = blockOf(*window.browser(), "contents");
    ASSERT_TRUE(contents.isValid());
    EXPECT_TRUE(onScreen(*window.browser(), contents));
}

TEST_F(HelpWindowTest, ContentsAgainAfterTheReaderScrolledAway) {
    ASSERT_TRUE(window.showContents());
    QApplication::processEvents();
    window.browser()->verticalScrollBar()->setValue(
        window.browser()->verticalScrollBar()->maximum());
    // The block is looked up once and used on both sides of the second showContents(), so the last
    // check relies on the browser keeping its document rather than loading it again.
    const QTextBlock contents = blockOf(*window.browser(), "contents");
    // If the whole document fitted in the viewport, the contents would never leave the screen and
    // the rest of the test would prove nothing.
    ASSERT_FALSE(onScreen(*window.browser(), contents));

    // Scrolling by hand leaves the browser's source at "contents", so this call asks for the place
    // the browser already names and still has to scroll there.
    ASSERT_TRUE(window.showContents());
    QApplication::processEvents();
    EXPECT_TRUE(onScreen(*window.browser(), contents));
}

// Every code the system can put into the error line, the brick firmware's
// included, has a section that the window opens at, headed by the code as
// the error line writes it.
TEST_F(HelpWindowTest, ShowsTheSectionOfEveryFailureCode) {
    using namespace link::LinkError;
    // The hexadecimal literals are above the signed 32-bit range and could not stand in this
    // braced list without the cast. It keeps their bits: 0x80040301 becomes -2147220735.
    const std::vector<std::int32_t> codes{NotOpen,
                                          CannotOpen,
                                          NotResponding,
                                          BadReply,
                                          LinkLost,
                                          UnknownPort,
                                          InvalidCommand,
                                          BadVersion,
                                          sim::Simulator::RejectCode,
                                          static_cast<std::int32_t>(0x80040301u),
                                          static_cast<std::int32_t>(0x80040302u),
                                          static_cast<std::int32_t>(0x80040303u),
                                          static_cast<std::int32_t>(0x80040304u),
                                          static_cast<std::int32_t>(0x80040305u),
                                          FailureCode::InvalidArgument,
                                          FailureCode::Overflow,
                                          FailureCode::TypeMismatch,
                                          91,
                                          453};
    for (const std::int32_t code : codes) {
        const QString anchor = HelpWindow::anchorOf(code);
        SCOPED_TRACE(anchor.toStdString());
        ASSERT_TRUE(window.showCode(code));
        QApplication::processEvents();

        EXPECT_EQ(window.browser()->source().fragment(), anchor);
        const QTextBlock section = blockOf(*window.browser(), anchor);
        ASSERT_TRUE(section.isValid());
        // The cast to unsigned turns a negative code back into its eight hex digits, so
        // -2147220735 gives "80040301", while 91 gives "5B". The colon in the check below keeps a
        // longer code with the same first digits from passing.
        const QString shown = QString::number(static_cast<std::uint32_t>(code), 16).toUpper();
        EXPECT_TRUE(section.text().startsWith(shown + ":")) << section.text().toStdString();
        EXPECT_TRUE(onScreen(*window.browser(), section));
    }
}

TEST_F(HelpWindowTest, ACodeWithoutASectionOpensAtTheContents) {
    // A code with no section still counts as shown: the call returns true and falls back to the
    // contents.
    ASSERT_TRUE(window.showCode(12345));
    EXPECT_EQ(window.browser()->source().fragment(), "contents");
}

TEST_F(HelpWindowTest, EveryLinkWithinTheDocumentLeadsToASection) {
    // Counts the links that were checked, because the loop would also pass on a document that has
    // none. A link split over several fragments counts once for each.
    int links = 0;
    const QTextDocument& document = *window.browser()->document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QString href = fragment.fragment().charFormat().anchorHref();
            if (!href.startsWith('#'))
                continue;
            ++links;
            // hasAnchor() takes the bare name, so the leading '#' is cut off: "#contents" is
            // looked up as "contents".
            EXPECT_TRUE(window.hasAnchor(href.mid(1))) << href.toStdString();
        }
    EXPECT_GE(links, 6);
}

// The help engine as the game makes it: with no help file of the library's
// own, the bundled document in one help window, which the game's window
// does not wait for when it closes.
TEST(DesktopHelpWindowTest, OneWindowThatDoesNotKeepTheProgramRunning) {
    QWidget game;
    game.show();
    {
        // The inner scope destroys the help engine before the game window, so the loop at the end
        // can check that the help window went with it.
        DesktopHelp help = DesktopHelp::forDesktop(&game);
        help.showHelp("Tarn.hlp", HelpInterface::ContentsTopic);
        help.showHelp("Tarn.hlp", HelpInterface::ContentsTopic);

        std::vector<HelpWindow*> shown;
        // The list of top-level widgets also holds the game window and hidden widgets, hence the
        // test for both type and visibility.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<HelpWindow*>(widget); window && window->isVisible())
                shown.push_back(window);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->browser()->source().fragment(), "contents");

        // Qt tells of the last window closing only while its event loop runs.
        bool lastClosed = false;
        // The lambda writes to a local variable by reference, so the connection is cut before that
        // variable goes out of scope.
        const auto connection = QObject::connect(qApp, &QApplication::lastWindowClosed,
                                                 [&lastClosed] { lastClosed = true; });
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, qApp, &QApplication::quit);
        // Ends the event loop after five seconds if closing the game window does not, so a failure
        // shows up as a failed check instead of a hang.
        giveUp.start(5000);
        // exec() blocks, so the close is queued to happen once the loop is running.
        QTimer::singleShot(0, &game, [&game] { game.close(); });
        QApplication::exec();
        QObject::disconnect(connection);
        EXPECT_TRUE(lastClosed);
        // A single-shot timer is inactive once it has fired. Still being active means that the
        // closing window ended the loop, not the time limit.
        EXPECT_TRUE(giveUp.isActive());
    }
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<HelpWindow*>(widget), nullptr);
}

} // namespace
} // namespace stiromat
