// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

namespace stiromat::scoreboard::test {

// What the QR codes in a picture say, sorted, as an independent reader
// reads them: zbarimg of Debian's zbar-tools, from the picture as a PNG
// file. Throws std::runtime_error when the reader is missing or fails.
inline QStringList readCodes(const QImage& picture) {
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (reader.isEmpty())
        throw std::runtime_error("zbarimg is not installed (Debian package zbar-tools)");
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("screen.png"));
    if (!picture.save(file, "PNG"))
        throw std::runtime_error("cannot save the picture for zbarimg");
    QProcess zbar;
    zbar.start(reader, {QStringLiteral("--quiet"), QStringLiteral("--raw"), file});
    if (!zbar.waitForFinished(60000))
        throw std::runtime_error("zbarimg did not end");
    // It ends with 4 when the picture holds no code.
    if (zbar.exitStatus() != QProcess::NormalExit || (zbar.exitCode() != 0 && zbar.exitCode() != 4))
        throw std::runtime_error("zbarimg failed: " + zbar.readAllStandardError().toStdString());
    QStringList codes =
        QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

} // namespace stiromat::scoreboard::test
