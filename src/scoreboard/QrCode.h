// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace stiromat::scoreboard {

// A text as a QR code, encoded by libqrencode (error correction level M,
// the smallest version that holds it): a square of modules, dark or light.
// The quiet zone around it and drawing it are the caller's.
class QrCode {
public:
    // The quiet zone every reader needs around the modules, in modules.
    static constexpr int QuietZone = 4;

    // Throws std::runtime_error when the text cannot be encoded (too long
    // for any version).
    explicit QrCode(const QString& text);

    // Modules on a side.
    int size() const { return size_; }
    bool dark(int x, int y) const { return modules_[static_cast<std::size_t>(y * size_ + x)]; }

private:
    int size_ = 0;
    std::vector<bool> modules_;
};

} // namespace stiromat::scoreboard
