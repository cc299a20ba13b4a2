// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/RunTokens.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace stiromat::scoreboard {

RunTokens::RunTokens(QByteArray key) : key_(std::move(key)) {}

QString RunTokens::token(const std::string& runId) const {
    const QByteArray mac = QMessageAuthenticationCode::hash(QByteArray::fromStdString(runId), key_,
                                                            QCryptographicHash::Sha256);
    // 128 bits: far beyond guessing, and a short address makes a small code.
    return QString::fromLatin1(
        mac.left(16).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace stiromat::scoreboard
