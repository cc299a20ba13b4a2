// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <thread>

namespace stiromat::test {

// A stretch of network between MQTT clients and a broker on loopback, on a
// thread of its own, that a test can make misbehave: it can keep back the
// broker's acknowledgements of messages (PUBACK), as a link that dies just
// after the broker took a message does, and cut every link at once, as a
// pulled cable does. Clients dial port(); it dials the broker.
class MqttRelay {
public:
    explicit MqttRelay(int brokerPort);
    ~MqttRelay();
    MqttRelay(const MqttRelay&) = delete;
    MqttRelay& operator=(const MqttRelay&) = delete;

    int port() const { return port_; }
    void withholdAcknowledgements(bool withhold) { withhold_ = withhold; }
    // Closes every link; new ones are taken as before.
    void cut() { ++cuts_; }

private:
    void run();

    int brokerPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> withhold_{false};
    std::atomic<int> cuts_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace stiromat::test
