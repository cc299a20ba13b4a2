/*
 * Writes text into the result control and reports a failure there as an error line; a failure
 * without a help file then also raises a message box, which blocks until closed, so the line is
 * set first.
 */
#include "app/StatusLine.h"

#include "app/Controls.h"
#include "app/ErrorLine.h"
#include "app/Failure.h"
#include "app/MessageBoxInterface.h"
#include "app/Texts.h"

#include <utility>

namespace stiromat {

StatusLine::StatusLine(Controls& controls, MessageBoxInterface& messageBox)
    : controls_(controls), messageBox_(messageBox) {}

void StatusLine::show(std::string text) {
    controls_.setText(Control::txtResult, std::move(text));
}

void StatusLine::report(const Failure& failure) {
    show(errorLine(failure));
    ReportErrorHelp(failure);
}

void StatusLine::ReportErrorHelp(const Failure& failure) {
    if (failure.helpFile().empty())
        messageBox_.show(Texts::NoHelpFile, Texts::BoxTitle);
}

} // namespace stiromat
