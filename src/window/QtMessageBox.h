// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MessageBoxInterface.h"

class QWidget;

namespace stiromat {

// A modal Qt message box with an OK button only.
class QtMessageBox : public MessageBoxInterface {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    void show(const std::string& text, const std::string& title) override;

private:
    QWidget* parent_ = nullptr;
};

} // namespace stiromat
