// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/QrCode.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace stiromat::scoreboard {

QrCode::QrCode(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        throw std::runtime_error("cannot encode \"" + bytes.toStdString() +
                                 "\" as a QR code: " + std::strerror(errno));
    size_ = code->width;
    modules_.resize(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_));
    // The lowest bit of each byte is the module's colour; the others say
    // what part of the symbol it is.
    for (std::size_t i = 0; i < modules_.size(); ++i)
        modules_[i] = (code->data[i] & 1) != 0;
}

} // namespace stiromat::scoreboard
