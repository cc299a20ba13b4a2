// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace stiromat {

class Controls;
class Failure;
class MessageBoxInterface;

// The status line and the two-step failure report: the error line replaces
// the line's whole text, then the help notice follows for a failure that
// names no help file. Which failures get reported is the routines' choice.
class StatusLine {
public:
    StatusLine(Controls& controls, MessageBoxInterface& messageBox);

    void show(std::string text);
    void report(const Failure& failure);
    void ReportErrorHelp(const Failure& failure);

private:
    Controls& controls_;
    MessageBoxInterface& messageBox_;
};

} // namespace stiromat
