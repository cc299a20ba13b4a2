// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace stiromat::test {

// Troubles a test gives a record file, each handing back what mends it:
// the file moved away (and put back), made read-only (and writable again).
inline std::function<void()> moveAway(const std::string& path) {
    std::filesystem::rename(path, path + ".away");
    return [path] { std::filesystem::rename(path + ".away", path); };
}

inline std::function<void()> makeReadOnly(const std::string& path) {
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read);
    return [path] { fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write); };
}

} // namespace stiromat::test
