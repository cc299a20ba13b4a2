// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ChildProcess.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace stiromat::test {

// An X server of the test's own (Xvfb) on a display number nobody holds,
// with one screen of the given size, or several X screens (":N.0", ":N.1",
// …), for as long as the object lives.
class VirtualDisplay {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    VirtualDisplay(int width, int height);
    explicit VirtualDisplay(const std::vector<Size>& screens);

    bool running() { return server_ && server_->running(); }
    // ":N", for XDisplay.
    const std::string& name() const { return name_; }
    // What a Qt program started on this screen is given: the display, Qt's
    // X11 platform, and no session bus, which libdbus would otherwise try
    // to start and, failing, keep its buffers to the end.
    std::vector<std::string> environment() const;

private:
    std::string name_;
    std::unique_ptr<ChildProcess> server_;
};

// "1024x768", as a screen's size is written, and a test named for it.
inline std::ostream& operator<<(std::ostream& out, const VirtualDisplay::Size& size) {
    return out << size.width << "x" << size.height;
}

} // namespace stiromat::test
