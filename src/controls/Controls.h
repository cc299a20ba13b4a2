// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ScoreList.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace stiromat {

// The controls whose contents the routines read or write. Fixed captions,
// buttons without state and the check box are the view's alone.
enum class Control {
    TxtX,
    TxtY,
    TxtDX,
    TxtDY,
    Text1,
    Text2,
    Text3,
    Text4,
    Text5,
    Text6,
    LblPunt,
    LblTijd,
    txtResult,
};
inline constexpr std::size_t ControlCount = static_cast<std::size_t>(Control::txtResult) + 1;

// The most characters a player may type into a box: the player's name and
// address go with the run to the record and the board, and take no more
// than PlayerBoxes allows; the other boxes have no limit.
std::optional<std::size_t> typingLimit(Control control);

// Told of every change the routines make, so that a view can show it without
// asking for the whole window again.
class ControlsListener {
public:
    virtual ~ControlsListener() = default;
    virtual void textChanged(Control control) = 0;
    virtual void entryInserted(std::size_t index) = 0;
    virtual void runStateChanged() = 0;
};

// The contents of the window's controls as the routines see them: texts,
// the high-score list, whether the timer runs and whether "Start" shows.
// It holds and announces; what the contents mean is up to the routines.
class Controls {
public:
    Controls();

    const std::string& text(Control control) const;
    void setText(Control control, std::string text);

    const ScoreList& list1() const { return list1_; }
    void addEntry(std::string entry);

    bool timerEnabled() const { return timerEnabled_; }
    bool startVisible() const { return startVisible_; }
    void setTimerEnabled(bool enabled);
    void setStartVisible(bool visible);

    void setListener(ControlsListener* listener) { listener_ = listener; }

private:
    std::array<std::string, ControlCount> texts_;
    ScoreList list1_;
    bool timerEnabled_ = false;
    bool startVisible_ = true;
    ControlsListener* listener_ = nullptr;
};

} // namespace stiromat
