// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CourseWindowHost.h"

#include <gtest/gtest.h>

namespace {

TEST(CourseWindowPlace, BesideTheGameWindowShrinkingOrOverlappingOnlyWhenItMust) {
    const QSize hint(1000, 600);
    const QSize least(400, 300);
    const QRect game(100, 100, 500, 450);
    struct Case {
        const char* name;
        QRect screen;
        QRect place;
    };
    const Case cases[] = {
        {"room to spare", QRect(0, 0, 2000, 1000), QRect(607, 100, 1000, 600)},
        {"a little short", QRect(0, 0, 1400, 1000), QRect(607, 100, 793, 475)},
        {"no room at all", QRect(0, 0, 900, 1000), QRect(0, 100, 900, 600)},
        {"low screen", QRect(0, 0, 2000, 500), QRect(607, 0, 1000, 500)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stiromat::CourseWindowHost::placeBeside(c.screen, game, hint, least), c.place)
            << c.name;
}

} // namespace
