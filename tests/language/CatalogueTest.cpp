// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/Catalogue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace stiromat::language {
namespace {

// The test runs from the build folder, where the catalogue is found.
class CatalogueTest : public ::testing::Test {
protected:
    ~CatalogueTest() override { speak(Language::English); }
};

TEST_F(CatalogueTest, DutchComesFromTheBuiltCatalogue) {
    speak(Language::Dutch);
    EXPECT_EQ(spoken(), Language::Dutch);
    EXPECT_EQ(translate("CourseWindow", "Watchdog: running"), "Waakhond: actief");
    // Qt's own tr() in the application object speaks it too.
    EXPECT_EQ(QCoreApplication::translate("CourseWindow", "Back to start"), "Naar start");
}

TEST_F(CatalogueTest, EnglishIsTheSource) {
    speak(Language::Dutch);
    speak(Language::English);
    EXPECT_EQ(translate("CourseWindow", "Watchdog: running"), "Watchdog: running");
    EXPECT_EQ(QCoreApplication::translate("CourseWindow", "Back to start"), "Back to start");
}

TEST_F(CatalogueTest, ATextTheCatalogueLacksStaysEnglish) {
    speak(Language::Dutch);
    EXPECT_EQ(translate("CourseWindow", "no such text"), "no such text");
}

} // namespace
} // namespace stiromat::language
