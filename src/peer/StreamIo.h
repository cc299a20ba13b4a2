// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stiromat::peer {

// Reading and writing brick-sim's non-blocking streams. A peer may be slow,
// gone or hostile: no call waits without bound, and none reads more than
// it is asked to.

enum class ReadStatus { Data, Nothing, Ended };

// Appends what the descriptor holds now, at most most bytes. Ended when
// the other side closed (a pseudo-terminal whose client left reads as an
// error) or the stream failed.
ReadStatus readAvailable(int fd, std::string& bytes, std::size_t most = 4096);

// Writes what the stream takes now without waiting, and gives the count;
// nothing when the stream has gone or failed.
std::optional<std::size_t> writeAvailable(int fd, std::string_view bytes);

// Whether the other side has closed the stream or it failed, whether or
// not bytes still wait to be read; a pseudo-terminal's master side reads as
// hung up while no client has the device open.
bool hungUp(int fd);

// Writes everything unless the stream has gone or its peer has not read
// within the limit.
bool writeAll(int fd, std::string_view bytes, std::chrono::milliseconds limit);

} // namespace stiromat::peer
