// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Controls.h"

#include "base/PlayerBoxes.h"

#include <utility>

namespace stiromat {

// No value means no limit, which callers must keep apart from a limit of zero.
std::optional<std::size_t> typingLimit(Control control) {
    switch (control) {
    case Control::Text3:
        return PlayerBoxes::NameLength;
    case Control::Text4:
        return PlayerBoxes::StreetAndNumberLength;
    case Control::Text5:
        return PlayerBoxes::PostcodeAndTownLength;
    default:
        return std::nullopt;
    }
}

// Writes the texts directly, as no listener can be set yet; the other texts start empty.
Controls::Controls() {
    texts_[static_cast<std::size_t>(Control::LblPunt)] = "0";
    texts_[static_cast<std::size_t>(Control::LblTijd)] = "0";
}

const std::string& Controls::text(Control control) const {
    return texts_[static_cast<std::size_t>(control)];
}

// The text is stored before the listener is told, so a listener that reads it back gets the new
// one. It is told even when the text is unchanged.
void Controls::setText(Control control, std::string text) {
    texts_[static_cast<std::size_t>(control)] = std::move(text);
    if (listener_)
        listener_->textChanged(control);
}

// The index is the entry's place in the sorted list, not the order of adding.
void Controls::addEntry(std::string entry) {
    const std::size_t index = list1_.insert(std::move(entry));
    if (listener_)
        listener_->entryInserted(index);
}

// The notice carries no value; the listener reads timerEnabled() and startVisible() itself.
void Controls::setTimerEnabled(bool enabled) {
    timerEnabled_ = enabled;
    if (listener_)
        listener_->runStateChanged();
}

void Controls::setStartVisible(bool visible) {
    startVisible_ = visible;
    if (listener_)
        listener_->runStateChanged();
}

} // namespace stiromat
