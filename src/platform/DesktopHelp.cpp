// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopHelp.h"

#include "base/Texts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <utility>

namespace stiromat {

DesktopHelp::DesktopHelp(QStringList folders, Opener open, Notice notice)
    : folders_(std::move(folders)), open_(std::move(open)), notice_(std::move(notice)) {}

DesktopHelp DesktopHelp::forDesktop(QWidget* parent) {
    return DesktopHelp(
        {QCoreApplication::applicationDirPath(), QStringLiteral(STIROMAT_DATA_DIR)},
        [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
        [parent](const QString& text) {
            QMessageBox box(QMessageBox::Information, Texts::BoxTitle, text, QMessageBox::Ok,
                            parent);
            box.exec();
        });
}

void DesktopHelp::showHelp(const std::string& helpFile, int) {
    // Desktop viewers have no notion of a contents topic: opening the file
    // shows its start, which is where the contents are.
    const QString name = QString::fromStdString(helpFile);
    for (const QString& folder : folders_) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo(path).isFile())
            continue;
        if (!open_(path))
            notice_(QStringLiteral("No viewer could open the help file %1.").arg(path));
        return;
    }
    notice_(QStringLiteral("The help file %1 was not found.").arg(name));
}

} // namespace stiromat
