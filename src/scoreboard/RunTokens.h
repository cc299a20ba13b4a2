// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace stiromat::scoreboard {

// The token in the address of a run's own page: an HMAC-SHA256 of the run
// id under the board's secret key, its first 128 bits in base64url. Nobody
// without the key can make the token of a run, nor find one from another,
// whatever ids they know; the run id itself is never in an address.
// Keeping the key is the caller's (BoardKey).
class RunTokens {
public:
    // Characters in a token.
    static constexpr int Length = 22;

    explicit RunTokens(QByteArray key);

    QString token(const std::string& runId) const;

private:
    QByteArray key_;
};

} // namespace stiromat::scoreboard
