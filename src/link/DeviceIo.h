// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ByteStream.h"
#include "link/WaitTime.h"

#include <QIODevice>

#include <string_view>

namespace stiromat::link {

// The most bytes one read hands on. A peer that floods the line then
// costs bounded memory per read; the rest waits in the device.
inline constexpr qint64 ReadChunk = 64 * 1024;

// Writes all bytes through a Qt device by the deadline. stillUp tells a
// device that went away from one that is only slow; drop throws away what a
// slow one still holds, since the device would otherwise send it first at
// the next write, long after its request was given up.
template <typename StillUp, typename Drop>
ByteStream::Status writeAll(QIODevice& device, std::string_view bytes,
                            ByteStream::Deadline deadline, StillUp stillUp, Drop drop) {
    const auto timedOut = [&] {
        if (!stillUp())
            return ByteStream::Status::Closed;
        drop();
        return ByteStream::Status::Timeout;
    };
    if (device.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        return timedOut();
    while (device.bytesToWrite() > 0) {
        if (!device.waitForBytesWritten(millisecondsUntil(deadline)))
            return timedOut();
    }
    return ByteStream::Status::Done;
}

// What the device holds, at most one chunk of it.
inline ByteStream::ReadResult takeChunk(QIODevice& device) {
    return {ByteStream::Status::Done, device.read(ReadChunk).toStdString()};
}

} // namespace stiromat::link
