// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopHelp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace stiromat {
namespace {

// Serves both for where the help file is placed and for which copy the viewer should be given;
// Both is used only for placing.
enum class Folder { None, Program, Data, Both };

// One row of the table: where the file lies, how the viewer and the bundled document respond, and
// what should have happened by the end.
struct HelpCase {
    const char* name;
    Folder fileIn;
    bool viewerOpens;
    bool bundledShows;
    Folder expectOpened;
    bool expectBundled;
    // Empty when no box is expected; "path" stands for the file's path.
    const char* expectNotice;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const HelpCase& c, std::ostream* out) {
    *out << c.name;
}

class DesktopHelpTest : public ::testing::TestWithParam<HelpCase> {
protected:
    // Opening for writing creates the file, which stays empty: the viewer here is a lambda that
    // never reads it.
    void placeHelpFile(const QTemporaryDir& folder) {
        QFile file(QDir(folder.path()).filePath("Tarn.hlp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Everything but Data maps to the program folder, None included, so callers have to handle
    // None themselves where no path is meant.
    QString pathIn(Folder folder) const {
        const QTemporaryDir& dir = folder == Folder::Data ? dataFolder : programFolder;
        return QDir(dir.path()).filePath("Tarn.hlp");
    }

    QTemporaryDir programFolder;
    QTemporaryDir dataFolder;
    QStringList opened;
    int bundledShown = 0;
    QStringList notices;
};

TEST_P(DesktopHelpTest, TriesTheLibrarysFileThenTheBundledDocumentThenSaysSo) {
    const HelpCase& c = GetParam();
    if (c.fileIn == Folder::Program || c.fileIn == Folder::Both)
        placeHelpFile(programFolder);
    if (c.fileIn == Folder::Data || c.fileIn == Folder::Both)
        placeHelpFile(dataFolder);
    DesktopHelp help(
        {programFolder.path(), dataFolder.path()},
        [&](const QString& path) {
            // The path is recorded before the answer is given, so a viewer that refuses still
            // counts as tried: NoViewerShowsTheBundledDocument expects the program folder's path
            // and the bundled document as well.
            opened << path;
            return c.viewerOpens;
        },
        [&] {
            ++bundledShown;
            return c.bundledShows;
        },
        [&](const QString& text) { notices << text; });

    help.showHelp("Tarn.hlp", 3);

    // Comparing whole lists also proves that there was no second attempt: with the file in both
    // folders, only the program folder's path may appear.
    EXPECT_EQ(opened,
              c.expectOpened == Folder::None ? QStringList{} : QStringList{pathIn(c.expectOpened)});
    EXPECT_EQ(bundledShown > 0, c.expectBundled);
    // For NeitherWithoutAViewer, "path" becomes the full path in the data folder. The not-found
    // text does not contain the word, so the path that pathIn gives for None never shows up in it.
    const QString notice = QString(c.expectNotice).replace("path", pathIn(c.expectOpened));
    EXPECT_EQ(notices, notice.isEmpty() ? QStringList{} : QStringList{notice});
}

// The notice is expected only in the last two rows, where the bundled document fails too; the
// lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopHelpTest,
    ::testing::Values(
        HelpCase{"FileInTheDataFolder", Folder::Data, true, true, Folder::Data, false, ""},
        HelpCase{"TheProgramsFolderFirst", Folder::Both, true, true, Folder::Program, false, ""},
        HelpCase{"NoFileShowsTheBundledDocument", Folder::None, true, true, Folder::None, true, ""},
        HelpCase{"NoViewerShowsTheBundledDocument", Folder::Program, false, true, Folder::Program,
                 true, ""},
        HelpCase{"NeitherWithoutAFile", Folder::None, true, false, Folder::None, true,
                 "The help file Tarn.hlp was not found."},
        HelpCase{"NeitherWithoutAViewer", Folder::Data, false, false, Folder::Data, true,
                 "No viewer could open the help file path."}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace stiromat
