// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace stiromat {
namespace {

class DesktopHelpTest : public ::testing::Test {
protected:
    DesktopHelp helpOver(QStringList folders, bool viewerOpens) {
        return DesktopHelp(
            std::move(folders),
            [this, viewerOpens](const QString& path) {
                opened << path;
                return viewerOpens;
            },
            [this](const QString& text) { notices << text; });
    }

    void placeHelpFile(const QTemporaryDir& folder) {
        QFile file(QDir(folder.path()).filePath("Tarn.hlp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir programFolder;
    QTemporaryDir dataFolder;
    QStringList opened;
    QStringList notices;
};

TEST_F(DesktopHelpTest, OpensTheFileFromTheFirstFolderThatHasIt) {
    placeHelpFile(dataFolder);
    helpOver({programFolder.path(), dataFolder.path()}, true).showHelp("Tarn.hlp", 3);
    EXPECT_EQ(opened, QStringList{QDir(dataFolder.path()).filePath("Tarn.hlp")});
    EXPECT_TRUE(notices.isEmpty());

    placeHelpFile(programFolder);
    opened.clear();
    helpOver({programFolder.path(), dataFolder.path()}, true).showHelp("Tarn.hlp", 3);
    EXPECT_EQ(opened, QStringList{QDir(programFolder.path()).filePath("Tarn.hlp")});
}

TEST_F(DesktopHelpTest, SaysSoWhenTheFileIsMissingOrNoViewerOpensIt) {
    helpOver({programFolder.path(), dataFolder.path()}, true).showHelp("Tarn.hlp", 3);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("Tarn.hlp"));
    EXPECT_TRUE(notices[0].contains("not found"));

    placeHelpFile(programFolder);
    notices.clear();
    helpOver({programFolder.path()}, false).showHelp("Tarn.hlp", 3);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QDir(programFolder.path()).filePath("Tarn.hlp")));
}

} // namespace
} // namespace stiromat
