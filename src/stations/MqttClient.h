// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "stations/BrokerAddress.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;
using mosquitto_property = mqtt5__property;

namespace stiromat::stations {

// One connection to an MQTT broker through libmosquitto, speaking MQTT 5
// so that the broker says why it refuses a message, kept up on a thread of
// its own: connecting, and after a loss or a refusal connecting again, one
// to ten seconds later. A message it queued is resent by libmosquitto
// after a reconnect, never queued twice by it. Everything the broker says
// reaches the owner's thread by queued signals; publish and subscribe may
// be called from any thread and never wait on the network. What to send
// and what a message means are the owner's.
class MqttClient : public QObject {
    Q_OBJECT
public:
    struct Settings {
        BrokerAddress address;
        std::string password;
        // For mqtts://; empty trusts the system's certificate authorities.
        std::string caFile;
        std::string clientId;
        // Said by the broker, retained, when the link dies without a goodbye;
        // said by us at stop().
        std::string willTopic;
        std::string willPayload;
        std::chrono::seconds keepAlive{10};
    };

    explicit MqttClient(Settings settings, QObject* parent = nullptr);
    ~MqttClient() override;
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Starts the thread; connecting goes on there.
    void start();
    // Says the will's words (when connected, waiting at most a second),
    // disconnects and ends the thread.
    void stop();
    // Disconnects without a word and ends the thread: the broker forgets
    // the will, as if we had never come.
    void leave();

    // The message's id, whose acknowledgement acknowledged() or rejected()
    // reports; -1 when it could not even be queued (too large, say).
    int publish(const std::string& topic, const QByteArray& payload, bool retain);
    // Sent at most once (QoS 0) and not retained, for what is worth
    // something only while it is new: without a link it is dropped, never
    // kept for the next one. False when it was dropped.
    bool publishOnce(const std::string& topic, const QByteArray& payload);
    void subscribe(const std::string& filter);

signals:
    void connected();
    // The link went, or a try failed; reason in words, without the password.
    void disconnected(const QString& reason);
    // The broker said no to who we are: a wrong user or password, or not
    // allowed. Tried again all the same, as the organiser may fix it.
    void refused(const QString& reason);
    // The broker took the message of this id (a QoS 1 acknowledgement that
    // carries success).
    void acknowledged(int messageId);
    // The broker acknowledged the message of this id and did not take it
    // (its ACL, say); reason in words.
    void rejected(int messageId, const QString& reason);
    void message(const QByteArray& topic, const QByteArray& payload);

private:
    static void onConnect(mosquitto*, void* self, int code, int flags, const mosquitto_property*);
    static void onDisconnect(mosquitto*, void* self, int code, const mosquitto_property*);
    static void onPublish(mosquitto*, void* self, int messageId, int code,
                          const mosquitto_property*);
    static void onMessage(mosquitto*, void* self, const mosquitto_message* message);
    void loop();
    void sayGoodbye();
    void end(bool goodbye);
    bool pause(std::chrono::seconds wait);

    Settings settings_;
    mosquitto* handle_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> wasRefused_{false};
    std::atomic<bool> goodbye_{true};
    std::atomic<int> goodbyeId_{-1};
    std::atomic<bool> goodbyeAcknowledged_{false};
};

} // namespace stiromat::stations
