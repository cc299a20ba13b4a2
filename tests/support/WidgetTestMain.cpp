// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/OffscreenPlatform.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Widget tests need an application object, also while the build lists them,
// when there is no display: they draw offscreen unless told otherwise.
int main(int argc, char* argv[]) {
    static std::string platform = stiromat::test::OffscreenPlatform;
    if (const char* chosen = std::getenv("QT_QPA_PLATFORM"); !chosen || !*chosen)
        putenv(platform.data());
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
