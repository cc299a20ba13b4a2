// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/CatalogueFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace stiromat::language {

namespace {

// A program speaks before it makes its application object; then the
// system says where it runs from.
QString programFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.symLinkTarget()).path() : QString();
}

} // namespace

QStringList catalogueFolders() {
    const QString program = programFolder();
    QStringList folders;
    // Built here, the build's own catalogues, never an older installed one.
    const QString build = QFileInfo(QStringLiteral(STIROMAT_BUILD_DIR)).canonicalFilePath();
    if (!program.isEmpty() && !build.isEmpty() &&
        (program == build || program.startsWith(build + '/')))
        folders << QStringLiteral(STIROMAT_CATALOGUE_BUILD_DIR);
    if (!program.isEmpty())
        folders << QDir::cleanPath(
            QDir(program).filePath(QStringLiteral(STIROMAT_DATA_FROM_PROGRAM "/translations")));
    folders << QStringLiteral(STIROMAT_DATA_DIR "/translations");
    folders.removeDuplicates();
    return folders;
}

} // namespace stiromat::language
