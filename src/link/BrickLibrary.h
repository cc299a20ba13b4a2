// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/tarn.h"
#include "link/Connection.h"
#include "link/PortName.h"

#include <functional>
#include <memory>

namespace stiromat::link {

// The brick-control library: port names, the closed state, refusing
// command texts that would break the framing, and handing each operation to
// the connection of the open port. Talking to a brick is the connection's.
class BrickLibrary : public tarn {
public:
    using ConnectionFactory = std::function<std::unique_ptr<Connection>(const PortName&)>;

    explicit BrickLibrary(ConnectionFactory makeConnection);
    ~BrickLibrary() override;

    void QueryDefaultPort(std::string& portName) override;
    void OpenLink(std::string portName) override;
    void CloseLink() override;
    std::int32_t QueryValue(std::int32_t item) override;
    std::int32_t SendCommand(std::string& commandText, std::int32_t& first, std::int32_t& second,
                             OptionalValue value) override;
    void SelectBrickKind(std::int16_t kind) override;

    static bool validCommandText(const std::string& commandText);

private:
    Connection& connection();

    ConnectionFactory makeConnection_;
    std::unique_ptr<Connection> connection_;
    // Why the last OpenLink left the link closed; empty after CloseLink.
    std::string notOpenCause_;
};

} // namespace stiromat::link
