// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/HelpInterface.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace stiromat {

// The help engine on a desktop: finds the help file next to the program or
// in the installed data folder and hands it to the desktop's viewer. When
// the file is missing or nothing can open it, it says so in a box of its
// own, naming the file.
class DesktopHelp : public HelpInterface {
public:
    using Opener = std::function<bool(const QString& path)>;
    using Notice = std::function<void(const QString& text)>;

    DesktopHelp(QStringList folders, Opener open, Notice notice);
    // The program's folder and installed data folder, the desktop's viewer
    // and a message box over parent.
    static DesktopHelp forDesktop(QWidget* parent);

    void showHelp(const std::string& helpFile, int command) override;

private:
    QStringList folders_;
    Opener open_;
    Notice notice_;
};

} // namespace stiromat
