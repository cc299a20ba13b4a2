// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopHelp.h"

#include "base/Texts.h"
#include "platform/HelpWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <memory>
#include <utility>

namespace stiromat {

namespace {

// The program's folder, then the installed data: found from the program's
// folder first, so that a moved installation works, then where it was
// built to be installed.
QStringList helpFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders{
        program,
        QDir::cleanPath(QDir(program).filePath(QStringLiteral(STIROMAT_DATA_FROM_PROGRAM))),
        QStringLiteral(STIROMAT_DATA_DIR)};
    folders.removeDuplicates();
    return folders;
}

} // namespace

DesktopHelp::DesktopHelp(QStringList folders, Opener open, Bundled showBundled, Notice notice)
    : folders_(std::move(folders)), open_(std::move(open)), showBundled_(std::move(showBundled)),
      notice_(std::move(notice)) {}

DesktopHelp DesktopHelp::forDesktop(QWidget* parent) {
    // Made at the first call and raised at the next; it goes with the last
    // copy of this engine, before the application object.
    auto window = std::make_shared<std::unique_ptr<HelpWindow>>();
    return DesktopHelp(
        helpFolders(),
        [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
        [window] {
            if (!*window)
                *window = std::make_unique<HelpWindow>();
            return (*window)->showContents();
        },
        [parent](const QString& text) {
            QMessageBox box(QMessageBox::Information, Texts::BoxTitle, text, QMessageBox::Ok,
                            parent);
            box.exec();
        });
}

void DesktopHelp::showHelp(const std::string& helpFile, int) {
    // The only topic asked for is the contents: desktop viewers open a file
    // at its start, which is where its contents are, and the bundled
    // document is shown there too.
    const QString name = QString::fromStdString(helpFile);
    QString unopened;
    for (const QString& folder : folders_) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo(path).isFile())
            continue;
        if (open_(path))
            return;
        unopened = path;
        break;
    }
    if (showBundled_())
        return;
    if (unopened.isEmpty())
        notice_(QCoreApplication::translate("DesktopHelp", "The help file %1 was not found.")
                    .arg(name));
    else
        notice_(QCoreApplication::translate("DesktopHelp", "No viewer could open the help file %1.")
                    .arg(unopened));
}

} // namespace stiromat
