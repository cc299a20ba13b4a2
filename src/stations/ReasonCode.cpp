// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/ReasonCode.h"

#include "language/Catalogue.h"

namespace stiromat::stations::ReasonCode {

// Turns the broker's numeric answers into translated phrases, with one switch for connections and
// one for messages. The connection switch serves two numberings at once: the small codes of MQTT
// 3.1.1 and those of MQTT 5 from 0x80 up do not overlap, so 4 and 0x86 can share a phrase.
QString ofConnection(int code) {
    switch (code) {
    case 4:
    case 5:
    case BadUserNameOrPassword:
    case NotAuthorised:
        // Mosquitto says "not authorised" for a wrong password too.
        return language::translate("ReasonCode", "the broker refused the user name or password");
    case 1:
    case 0x84:
        return language::translate("ReasonCode", "the broker does not speak this version of MQTT");
    case 2:
    case 0x85:
        return language::translate("ReasonCode", "the broker refused the station's client id");
    case 3:
    case 0x88:
    case 0x89:
        return language::translate("ReasonCode", "the broker is busy or not available");
    case 0x8A:
        return language::translate("ReasonCode", "the broker has banned this station");
    default:
        // The number is filled in after translation, so a translation may place it where its
        // grammar wants. It is shown in decimal: 0x80 reads as 128.
        return language::translate("ReasonCode", "the broker refused the connection (code %1)")
            .arg(code);
    }
}

QString ofMessage(int code) {
    switch (code) {
    case NotAuthorised:
        return language::translate("ReasonCode", "not authorised");
    case 0x90:
        return language::translate("ReasonCode", "a topic the broker does not take");
    case 0x95:
        return language::translate("ReasonCode", "too large for the broker");
    case 0x97:
        return language::translate("ReasonCode", "the broker's quota is exceeded");
    default:
        // A code without a phrase of its own keeps its number, so 0x99 reads "refused (code 153)".
        return language::translate("ReasonCode", "refused (code %1)").arg(code);
    }
}

} // namespace stiromat::stations::ReasonCode
