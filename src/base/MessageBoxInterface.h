// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace stiromat {

// A modal message box with an OK button only; it returns once the user has
// closed it. The view decides how it looks.
class MessageBoxInterface {
public:
    virtual ~MessageBoxInterface() = default;
    virtual void show(const std::string& text, const std::string& title) = 0;
};

} // namespace stiromat
