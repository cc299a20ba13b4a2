// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Xlib's connection, without Xlib's macros in every test that uses this.
struct _XDisplay;

namespace stiromat::test {

// A client of an X server, for tests that drive a real program's windows
// the way a person would: it finds a top-level window by its title, reads
// where it is, clicks, types and presses keys through the XTest extension,
// reads back pixels, and asks a window to close as a window manager does.
// Where no window manager runs, a window's frame is the window itself.
class XDisplay {
public:
    using Window = unsigned long;
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
        bool within(const Rect& outer) const {
            return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
                   y + height <= outer.y + outer.height;
        }
        bool overlaps(const Rect& other) const {
            return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
                   other.y < y + height;
        }
    };

    explicit XDisplay(const std::string& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool open() const { return display_ != nullptr; }
    Rect screen() const;

    // The shown top-level window with exactly this title, once there is one.
    std::optional<Window> findWindow(const std::string& title, std::chrono::milliseconds within);
    // Its place on the screen, while it is shown.
    std::optional<Rect> geometry(Window window);
    // Its place once it has stayed put for a moment, as after the program
    // has moved it where it goes.
    std::optional<Rect> settledGeometry(Window window, std::chrono::milliseconds within);

    void click(int x, int y);
    // Types letters, digits and blanks.
    void type(const std::string& text);
    // A key by its X name ("Up", "Left", …), held down or let go.
    void key(const std::string& name, bool down);
    // The screen's pixels in a rectangle, one 0xRRGGBB value each, row by row.
    std::vector<std::uint32_t> pixels(const Rect& rect);
    // Sends WM_DELETE_WINDOW, as the close button of a window manager does.
    void askToClose(Window window);

private:
    void sync();

    ::_XDisplay* display_ = nullptr;
};

} // namespace stiromat::test
