// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption, button text and check box text of the window wholly inside
// its control, with every control where the design puts it, at the
// resolution the test runs at: 96 dots per inch, or 192 as the build's
// test entries set it up (STIROMAT_TEST_DPI says which).

#include "support/FormFixture.h"
#include "window/MainWindow.h"
#include "window/WindowDesign.h"
#include "window/WindowFont.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cmath>

namespace stiromat::test {
namespace {

// Builds and shows the real window anew for each test, on the form the fixture provides. The base
// class is constructed before the member, so the form exists when the window takes it.
class CaptionFitTest : public FormFixture {
protected:
    CaptionFitTest() : window(form) { window.show(); }

    MainWindow window;
};

// Where a control draws its text, and the rectangle its text needs there.
struct TextPlace {
    // Both rectangles are in the widget's own coordinates, so one can be tested against the other
    // directly.
    QRect room;
    QRect needed;
};

// Asks the style and the font's metrics where the text would be drawn, without painting anything.
// A widget that is neither a label nor a button gives nothing, and the caller passes it over.
std::optional<TextPlace> textPlace(QWidget* widget) {
    const QFontMetrics metrics = widget->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QRect room = label->contentsRect();
        // The rectangle returned may be larger than the room, which is how a text that does not
        // fit shows. The mnemonic flag keeps the "&" before a shortcut letter from being measured
        // as a character.
        return TextPlace{room,
                         metrics.boundingRect(room, int(label->alignment()) | Qt::TextShowMnemonic,
                                              label->text())};
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button)
        return std::nullopt;
    QStyleOptionButton option;
    // initFrom() fills in what all widgets share, such as rectangle, state and font metrics; the
    // text has to be set by hand.
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<QCheckBox*>(button)) {
        const QRect indicator =
            button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button);
        // A box that sticks out of the control is returned in place of the text, so that the
        // caller's one comparison fails for it as well.
        if (!button->rect().contains(indicator))
            return TextPlace{button->rect(), indicator};
        const QRect room =
            button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        return TextPlace{room, metrics.boundingRect(
                                   room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                                   button->text())};
    }
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return TextPlace{
        room, metrics.boundingRect(room, Qt::AlignCenter | Qt::TextShowMnemonic, button->text())};
}

TEST_F(CaptionFitTest, RunsAtTheResolutionAskedFor) {
    const double asked = qEnvironmentVariableIsSet("STIROMAT_TEST_DPI")
                             ? qEnvironmentVariable("STIROMAT_TEST_DPI").toDouble()
                             : 96.0;
    const QScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    // The product covers both ways of reaching 192: a logical 192 at ratio 1, or a logical 96 at
    // ratio 2.
    EXPECT_DOUBLE_EQ(screen->logicalDotsPerInchX() * screen->devicePixelRatio(), asked);
}

TEST_F(CaptionFitTest, TheTextsAreSetInTheChosenFamilyAtTheDesignsSizes) {
    EXPECT_TRUE(WindowFont::familyInstalled())
        << WindowFont::Family << " is not installed (Debian's fonts-liberation); the window "
        << "falls back to " << QFontInfo(window.font()).family().toStdString()
        << ", which the captions were not measured in";
    // QFontInfo tells the family really in use, while the font itself would only repeat the one
    // asked for, even when another stands in for it.
    EXPECT_EQ(QFontInfo(window.font()).family().toStdString(), WindowFont::Family);
    EXPECT_EQ(window.font().pointSize(), 8);
    const QFont large = window.findChild<QWidget*>("Label7")->font();
    EXPECT_EQ(QFontInfo(large).family().toStdString(), WindowFont::Family);
    EXPECT_EQ(large.pointSize(), 24);
}

TEST_F(CaptionFitTest, EveryControlStandsWhereTheDesignPutsIt) {
    const double scale = window.twipsPerPixel();
    // Positions and sizes are each rounded to the nearest pixel on their own. At 15 twips per
    // pixel, 1000 twips are 66.67 and become 67. The window must round the same way, since the
    // comparison below is exact.
    const auto px = [scale](int twips) { return static_cast<int>(std::lround(twips / scale)); };
    for (const DesignedControl& c : DesignedControls) {
        auto* widget = window.findChild<QWidget*>(c.name);
        // A missing control ends the test here, as the next line needs the widget; a misplaced one
        // is reported and the loop goes on.
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), QRect(px(c.left), px(c.top), px(c.width), px(c.height)))
            << c.name;
    }
}

TEST_F(CaptionFitTest, EveryTextFitsWhollyInItsControl) {
    int measured = 0;
    // Hidden controls are measured too, as the search does not ask whether they are shown.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const std::optional<TextPlace> place = textPlace(widget);
        if (!place)
            continue;
        // Counted so that the test cannot pass by measuring nothing. A label, button or check box
        // added to the window or taken away changes the total expected at the end.
        ++measured;
        EXPECT_TRUE(place->room.contains(place->needed))
            << widget->objectName().toStdString() << ": the text needs " << place->needed.width()
            << "x" << place->needed.height() << " at " << place->needed.x() << ","
            << place->needed.y() << " but has " << place->room.width() << "x"
            << place->room.height() << " at " << place->room.x() << "," << place->room.y()
            << ", in " << QFontInfo(widget->font()).family().toStdString() << " "
            << widget->font().pointSize() << " pt";
    }
    // Fourteen labels, three buttons and the check box.
    EXPECT_EQ(measured, 18);
}

} // namespace
} // namespace stiromat::test
