// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/BrickLibrary.h"

#include "link/LinkFailure.h"

#include <utility>

namespace stiromat::link {

namespace {
// Turns a port name into one connection and hands each operation to it. OpenLink parses the name,
// builds the connection and opens it; later operations reach it through connection(), which throws
// while there is none. A null connection_ is the closed state, and notOpenCause_ carries the
// reason of a refused port name into those later failures.
constexpr std::int32_t LinkStatusItem = 3;
constexpr std::int32_t NotOpened = 3;
} // namespace

BrickLibrary::BrickLibrary(ConnectionFactory makeConnection)
    : makeConnection_(std::move(makeConnection)) {}

BrickLibrary::~BrickLibrary() = default;

void BrickLibrary::QueryDefaultPort(std::string& portName) {
    portName = defaultPortName();
}

void BrickLibrary::OpenLink(std::string portName) {
    // The old connection is destroyed before the name is even parsed, so a bad name leaves no link
    // rather than the previous one, and two connections never hold the same port.
    CloseLink();
    const auto name = PortName::parse(portName);
    if (!name) {
        // The link stays closed; every operation until the next opening
        // says why.
        notOpenCause_ = "Unknown port " + portName;
        throw linkFailure(LinkError::UnknownPort, notOpenCause_);
    }
    // The connection is kept even when opening fails: it then stands down
    // and tries the same port again at a later operation.
    connection_ = makeConnection_(*name);
    connection_->open();
}

void BrickLibrary::CloseLink() {
    connection_.reset();
    notOpenCause_.clear();
}

std::int32_t BrickLibrary::QueryValue(std::int32_t item) {
    // Only the link status can be asked without a connection; any other item goes on to
    // connection() and throws.
    if (!connection_ && item == LinkStatusItem)
        return NotOpened;
    return connection().queryValue(item);
}

std::int32_t BrickLibrary::SendCommand(std::string& commandText, std::int32_t& first,
                                       std::int32_t& second, OptionalValue) {
    // Checked before connection(), so a bad text fails as InvalidCommand even on a closed link.
    if (!validCommandText(commandText))
        throw linkFailure(LinkError::InvalidCommand, "Invalid command text");
    return connection().sendCommand(first, second, commandText);
}

void BrickLibrary::SelectBrickKind(std::int16_t kind) {
    connection().selectBrickKind(kind);
}

bool BrickLibrary::validCommandText(const std::string& commandText) {
    // Where char is signed, byte 0xE9 would be negative and count as below 32; cast to unsigned it
    // is 233 and passes.
    for (const char c : commandText)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return false;
    return true;
}

Connection& BrickLibrary::connection() {
    if (!connection_)
        throw linkFailure(LinkError::NotOpen, notOpenCause_.empty()
                                                  ? std::string("Link not open")
                                                  : "Link not open: " + notOpenCause_);
    return *connection_;
}

} // namespace stiromat::link
