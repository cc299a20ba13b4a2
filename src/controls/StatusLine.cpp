// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/StatusLine.h"

#include "base/Failure.h"
#include "base/MessageBoxInterface.h"
#include "base/Texts.h"
#include "controls/Controls.h"
#include "controls/ErrorLine.h"

#include <utility>

namespace stiromat {

// Keeps references only, so the controls and the message box must outlive the status line.
StatusLine::StatusLine(Controls& controls, MessageBoxInterface& messageBox)
    : controls_(controls), messageBox_(messageBox) {}

void StatusLine::show(std::string text) {
    controls_.setText(Control::txtResult, std::move(text));
}

// The error line is set before the notice is asked for, so the failure's text is already in place
// when the box comes up.
void StatusLine::report(const Failure& failure) {
    show(errorLine(failure));
    ReportErrorHelp(failure);
}

void StatusLine::ReportErrorHelp(const Failure& failure) {
    if (failure.helpFile().empty())
        messageBox_.show(Texts::NoHelpFile, Texts::BoxTitle);
}

} // namespace stiromat
