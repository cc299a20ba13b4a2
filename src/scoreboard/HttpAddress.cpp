// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/HttpAddress.h"

#include "language/Catalogue.h"

#include <QRegularExpression>

#include <stdexcept>

namespace stiromat::scoreboard {

// Splits the text at a colon, checks the port before the host, and fills an address that starts
// out as loopback, so PORT alone and localhost return it with only the port set.
HttpAddress parseHttpAddress(const QString& where) {
    // The last colon, since an IPv6 host has its own: [::1]:8080 gives the host [::1] and the port
    // 8080.
    const qsizetype colon = where.lastIndexOf(u':');
    QString host = colon < 0 ? QString() : where.left(colon);
    const QString port = colon < 0 ? where : where.mid(colon + 1);
    static const QRegularExpression Digits(QStringLiteral("^[0-9]{1,5}$"));
    // Five digits at most keep toUInt from overflowing; 70000 matches the pattern and fails on the
    // range.
    if (!Digits.match(port).hasMatch() || port.toUInt() > 65535)
        throw std::invalid_argument(
            language::translate("HttpAddress", "the port in \"%1\" is not a number from 0 to 65535")
                .arg(where)
                .toStdString());
    HttpAddress address;
    address.port = static_cast<std::uint16_t>(port.toUInt());
    if (colon < 0)
        return address;
    // The brackets only part the host from the port; setAddress gets ::1 without them.
    if (host.size() > 2 && host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return address;
    if (!address.host.setAddress(host))
        throw std::invalid_argument(language::translate("HttpAddress",
                                                        "\"%1\" in \"%2\" is not an IP address "
                                                        "such as 127.0.0.1, or 0.0.0.0 for every "
                                                        "network")
                                        .arg(host, where)
                                        .toStdString());
    return address;
}

} // namespace stiromat::scoreboard
