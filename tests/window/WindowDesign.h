// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace stiromat::test {

// Every control of the window's design with its caption and its place in
// twips from the client area's top-left corner.
struct DesignedControl {
    // Must equal the widget's object name exactly, because the tests look it up by this string.
    const char* name;
    // UTF-8 text expected before any input; empty for boxes and lists that start blank.
    const char* caption;
    // Keep these multiples of 15: the layout test uses integer division, so a remainder would be
    // dropped silently. A width of 495 becomes 33 pixels.
    int left, top, width, height;
};

// Expected values for the layout test, which walks the rows and finds each widget by name. Row
// order carries no meaning there; the tab order is checked against a separate list.
inline constexpr DesignedControl DesignedControls[] = {
    {"cmdHelp", "Help", 240, 0, 495, 255},
    {"chkHelp", "Help", 840, 0, 675, 255},
    {"cmdTest", "Test", 1680, 0, 855, 255},
    {"Label1", "x", 600, 360, 975, 375},
    {"Label2", "Y", 2040, 360, 615, 375},
    {"TxtX", "", 600, 720, 1215, 615},
    {"TxtY", "", 2040, 720, 1215, 615},
    {"Label3", "dx", 600, 1440, 615, 495},
    {"Label4", "dy", 2040, 1440, 495, 375},
    {"TxtDX", "", 600, 1920, 1215, 615},
    {"TxtDY", "", 2040, 1920, 1215, 615},
    {"Label5", "motor", 600, 2640, 1095, 255},
    {"Label6", "direction", 2160, 2640, 1095, 375},
    {"Text1", "", 600, 2880, 1335, 375},
    {"Text2", "", 2160, 2880, 1215, 375},
    {"Text6", "", 1440, 3360, 1095, 285},
    {"CmdStart", "Start", 600, 3720, 2655, 855},
    {"Label12", "Lijst Topscores (hoogste beneden!)", 720, 4680, 2535, 375},
    {"List1", "", 720, 5040, 2535, 1230},
    {"Label7", "Strafpunten", 3840, 120, 3255, 615},
    {"LblPunt", "0", 3720, 960, 3375, 735},
    {"Label9", "Aantal seconden", 3720, 1920, 3975, 735},
    {"LblTijd", "0", 3720, 2880, 855, 855},
    {"Label8", "Naam", 3720, 3960, 1335, 255},
    {"Text3", "", 5280, 3840, 2415, 375},
    {"Label10", "Straat en nummer", 3600, 4320, 1575, 375},
    {"Text4", "", 5280, 4320, 2415, 375},
    {"Label11", "Postcode en plaats", 3600, 4800, 1575, 375},
    {"Text5", "", 5280, 4800, 2415, 375},
    {"txtResult", "", 120, 6480, 7575, 435},
};

} // namespace stiromat::test
