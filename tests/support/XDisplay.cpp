// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/XDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cctype>
#include <thread>

namespace stiromat::test {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A window can go away between two requests about it; the reply then says
// so, and the default handler would end the test.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Asks for the UTF-8 title first and falls back on the older WM_NAME property. A window with
// neither, or one that has just gone, gives an empty title.
std::string titleOf(Display* display, ::Window window) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length is counted in units of four bytes, so up to 4096 bytes of title are read. A
    // missing property still returns Success, with no data, hence the second condition.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) && plain) {
        title = plain;
        XFree(plain);
    }
    return title;
}

} // namespace

// The error handler belongs to the whole process, not to this connection, and stays set after the
// object goes. A display that cannot be opened leaves display_ null; open() must be asked before
// anything else is called.
XDisplay::XDisplay(const std::string& name) {
    XSetErrorHandler(ignoreErrors);
    display_ = XOpenDisplay(name.c_str());
}

XDisplay::~XDisplay() {
    if (display_)
        XCloseDisplay(display_);
}

// The default screen is the one named in the display name, so ":5.1" gives the size of screen 1.
XDisplay::Rect XDisplay::screen() const {
    const int number = DefaultScreen(display_);
    return {0, 0, DisplayWidth(display_, number), DisplayHeight(display_, number)};
}

// Looks at the root window's direct children every 20 ms until the time is up. The search comes
// before the clock is read, so even a time of zero gives one look.
std::optional<XDisplay::Window> XDisplay::findWindow(const std::string& title,
                                                     std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    do {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        std::optional<Window> found;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes;
                // A window may vanish after it was listed. The call then returns zero, and the
                // window is passed over.
                if (XGetWindowAttributes(display_, children[i], &attributes) &&
                    attributes.map_state == IsViewable && titleOf(display_, children[i]) == title)
                    found = children[i];
            }
            // The list belongs to Xlib and is freed in each round, found or not.
            if (children)
                XFree(children);
        }
        if (found)
            return found;
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

// Gives nothing for a window that is gone or not shown, which callers cannot tell apart.
std::optional<XDisplay::Rect> XDisplay::geometry(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, frame or not. Translating the
    // window's own corner 0,0 gives its place on the root window in either case.
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return std::nullopt;
    return Rect{x, y, attributes.width, attributes.height};
}

// Polls every 50 ms and returns once 300 ms have passed without a change; a move at 120 ms starts
// the count again, for a result at about 420 ms. The time allowed must leave room for that.
std::optional<XDisplay::Rect> XDisplay::settledGeometry(Window window,
                                                        std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    std::optional<Rect> last = geometry(window);
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        const std::optional<Rect> now = geometry(window);
        // No geometry counts as a state too: a window that stays hidden for 300 ms ends the wait
        // early with an empty result.
        if (now != last) {
            last = now;
            since = Clock::now();
        } else if (Clock::now() - since >= 300ms) {
            return last;
        }
    }
    return std::nullopt;
}

void XDisplay::click(int x, int y) {
    // Screen -1 means the one the pointer is on. The motion goes before the button, because a
    // button event carries no position and lands where the pointer is.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    sync();
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    sync();
}

// Works by keys, not characters: each character is traced to a key of the server's current layout,
// pressed and let go.
void XDisplay::type(const std::string& text) {
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (const char c : text) {
        // Capitals are looked up as small letters and typed with Shift held, so "A" is Shift and
        // the key of "a". The blank has a name of its own, as " " is not a key name.
        const KeySym symbol =
            c == ' ' ? XK_space : XStringToKeysym(std::string(1, char(std::tolower(c))).c_str());
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        // A character whose name or key is unknown is left out without a word, and the rest is
        // still typed.
        if (code == 0)
            continue;
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        if (upper)
            XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (upper)
            XTestFakeKeyEvent(display_, shift, False, CurrentTime);
        sync();
    }
}

// Sends one half of a key press. A caller that holds a key down must let it go with a second call,
// or it stays down for later input.
void XDisplay::key(const std::string& name, bool down) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
    if (code == 0)
        return;
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    sync();
}

// The value at column x and row y of the rectangle stands at index y * width + x.
std::vector<std::uint32_t> XDisplay::pixels(const Rect& rect) {
    std::vector<std::uint32_t> values;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), rect.x, rect.y,
                              static_cast<unsigned int>(rect.width),
                              static_cast<unsigned int>(rect.height), AllPlanes, ZPixmap);
    // The server refuses a rectangle that reaches beyond the screen, for one; the result is then
    // empty, so callers should check its size.
    if (!image)
        return values;
    values.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    // The mask keeps the lower 24 bits, which are red, green and blue on a screen of depth 24 with
    // the usual channel order.
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            values.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return values;
}

// Only a request: the program receives a message and decides itself whether to close, so the
// window may still be there on return.
void XDisplay::askToClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the client that created the window, whatever events
    // it has selected.
    XSendEvent(display_, window, False, NoEventMask, &event);
    sync();
}

// Sends what Xlib has buffered and waits until the server has handled it; without this, input
// could still sit in the buffer while the test looks for its effect. False keeps events already
// queued.
void XDisplay::sync() {
    XSync(display_, False);
}

} // namespace stiromat::test
