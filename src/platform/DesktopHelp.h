// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/HelpInterface.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace stiromat {

// The help engine on a desktop. A help file of the asked name found in the
// program's folder or the installed data folder, as a brick library that
// brings its own would leave it, goes to the desktop's viewer; otherwise,
// or when no viewer opens it, the help document bundled into the program
// is shown in the help window at its contents. When neither can be shown
// it says so in a box of its own, naming the file. What the window shows
// is HelpWindow's.
class DesktopHelp : public HelpInterface {
public:
    using Opener = std::function<bool(const QString& path)>;
    // Shows the bundled document at its contents; false when it cannot.
    using Bundled = std::function<bool()>;
    using Notice = std::function<void(const QString& text)>;

    DesktopHelp(QStringList folders, Opener open, Bundled showBundled, Notice notice);
    // The program's folder and the installed data folders, the desktop's
    // viewer, one help window for the program, and a message box over
    // parent.
    static DesktopHelp forDesktop(QWidget* parent);

    void showHelp(const std::string& helpFile, int command) override;

private:
    QStringList folders_;
    Opener open_;
    Bundled showBundled_;
    Notice notice_;
};

} // namespace stiromat
