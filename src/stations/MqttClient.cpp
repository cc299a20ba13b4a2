// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/MqttClient.h"

#include "language/Catalogue.h"
#include "stations/ReasonCode.h"

#include <mosquitto.h>

#include <algorithm>
#include <mutex>

namespace stiromat::stations {

namespace {

// Keeps one libmosquitto connection going on a thread of its own. The constructor sets the handle
// up, start launches loop, and loop drives the network, reconnects after a failure and says
// goodbye at the end. The callbacks run while libmosquitto is being driven and pass on what they
// hear as signals. The flags that loop, the callbacks and the owner's calls share are atomic. The
// library must be initialised before the first handle is made, and call_once keeps that to one
// time however many clients there are.
void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// libmosquitto sets OpenSSL up at the first connection over TLS, and two
// clients that do so at once on their own threads both do it: one at a
// time. A connection made without waiting, it holds no one up.
std::mutex connecting;

constexpr int QualityOfService = 1;
// 65537 bytes, far above LiveMessage::LargestMessage, so a message cut to this size still fails
// the size check in decode.
constexpr qsizetype LargestCopy = 64 * 1024 + 1;

} // namespace

MqttClient::MqttClient(Settings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
    initialiseOnce();
    // With a null id libmosquitto makes one up, which it allows only with a clean session, the
    // true here. The last argument comes back to the callbacks as self.
    handle_ = mosquitto_new(settings_.clientId.empty() ? nullptr : settings_.clientId.c_str(), true,
                            this);
    if (!handle_)
        return;
    // Tells libmosquitto that the handle is used from several threads, since publish and subscribe
    // are called while loop runs on its own.
    mosquitto_threaded_set(handle_, true);
    mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    if (!settings_.address.user.empty())
        mosquitto_username_pw_set(handle_, settings_.address.user.c_str(),
                                  settings_.password.empty() ? nullptr
                                                             : settings_.password.c_str());
    // The will travels in the connect packet, so it has to be set before loop connects.
    if (!settings_.willTopic.empty())
        mosquitto_will_set(handle_, settings_.willTopic.c_str(),
                           static_cast<int>(settings_.willPayload.size()),
                           settings_.willPayload.data(), QualityOfService, true);
    // libmosquitto needs a CA file or a directory of them: without caFile the system's directory
    // is given.
    if (settings_.address.tls)
        mosquitto_tls_set(handle_, settings_.caFile.empty() ? nullptr : settings_.caFile.c_str(),
                          settings_.caFile.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr,
                          nullptr);
    mosquitto_connect_v5_callback_set(handle_, &MqttClient::onConnect);
    mosquitto_disconnect_v5_callback_set(handle_, &MqttClient::onDisconnect);
    mosquitto_publish_v5_callback_set(handle_, &MqttClient::onPublish);
    mosquitto_message_callback_set(handle_, &MqttClient::onMessage);
}

MqttClient::~MqttClient() {
    // The thread must have ended before the handle it uses is destroyed.
    stop();
    if (handle_)
        mosquitto_destroy(handle_);
}

void MqttClient::start() {
    // A joinable thread is one already started, so a second start does nothing; after stop or
    // leave the client can be started again.
    if (!handle_ || thread_.joinable())
        return;
    stopping_ = false;
    thread_ = std::thread([this] { loop(); });
}

void MqttClient::stop() {
    end(true);
}

void MqttClient::leave() {
    end(false);
}

void MqttClient::end(bool goodbye) {
    if (!thread_.joinable())
        return;
    // Set before stopping_, because loop goes on to read goodbye_ as soon as it sees stopping_.
    // The join means this must not be called from the loop's own thread.
    goodbye_ = goodbye;
    stopping_ = true;
    thread_.join();
}

int MqttClient::publish(const std::string& topic, const QByteArray& payload, bool retain) {
    if (!handle_)
        return -1;
    int id = -1;
    const int result =
        mosquitto_publish(handle_, &id, topic.c_str(), static_cast<int>(payload.size()),
                          payload.constData(), QualityOfService, retain);
    // Without a link the message is queued all the same, and sent once the
    // link is up.
    return result == MOSQ_ERR_SUCCESS || result == MOSQ_ERR_NO_CONN ? id : -1;
}

bool MqttClient::publishOnce(const std::string& topic, const QByteArray& payload) {
    if (!handle_ || !connected_)
        return false;
    return mosquitto_publish(handle_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                             payload.constData(), 0, false) == MOSQ_ERR_SUCCESS;
}

void MqttClient::subscribe(const std::string& filter) {
    if (handle_)
        mosquitto_subscribe(handle_, nullptr, filter.c_str(), QualityOfService);
}

void MqttClient::onConnect(mosquitto*, void* self, int code, int, const mosquitto_property*) {
    auto* client = static_cast<MqttClient*>(self);
    if (code != 0) {
        // Stays set until a connection succeeds. loop reads it to wait the full ten seconds and to
        // leave out a second report of the same failure.
        client->wasRefused_ = true;
        emit client->refused(ReasonCode::ofConnection(code));
        return;
    }
    client->wasRefused_ = false;
    client->connected_ = true;
    emit client->connected();
}

void MqttClient::onDisconnect(mosquitto*, void* self, int, const mosquitto_property*) {
    auto* client = static_cast<MqttClient*>(self);
    // The exchange lets a loss be reported once: this callback and loop both try it, and only the
    // one that finds true emits.
    if (client->connected_.exchange(false))
        emit client->disconnected(
            language::translate("MqttClient", "the link to the broker was lost"));
}

void MqttClient::onPublish(mosquitto*, void* self, int messageId, int code,
                           const mosquitto_property*) {
    auto* client = static_cast<MqttClient*>(self);
    // Ends the wait in sayGoodbye whether the broker took the message or not.
    if (messageId == client->goodbyeId_)
        client->goodbyeAcknowledged_ = true;
    if (ReasonCode::success(code))
        emit client->acknowledged(messageId);
    else
        emit client->rejected(messageId, ReasonCode::ofMessage(code));
}

void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* client = static_cast<MqttClient*>(self);
    // Of a message far too large to be read only enough is kept to tell so.
    const qsizetype kept = std::min<qsizetype>(message->payloadlen, LargestCopy);
    // Both are deep copies, as libmosquitto frees the message after the callback returns.
    emit client->message(QByteArray(message->topic),
                         QByteArray(static_cast<const char*>(message->payload), kept));
}

// Sleeps in steps of 50 ms so that stop need not sit out the whole wait; false means the client is
// stopping.
bool MqttClient::pause(std::chrono::seconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !stopping_;
}

void MqttClient::loop() {
    const BrokerAddress& address = settings_.address;
    const int keepAlive = static_cast<int>(settings_.keepAlive.count());
    int result = MOSQ_ERR_SUCCESS;
    {
        // Held only while the connection is begun, not for as long as it lasts.
        const std::lock_guard<std::mutex> one(connecting);
        result = mosquitto_connect_async(handle_, address.host.c_str(), address.port, keepAlive);
    }
    std::chrono::seconds wait{1};
    while (!stopping_) {
        // Each turn waits up to 100 ms for traffic, which is also about how soon stopping_ is
        // noticed. After a failed connect the turn is skipped and the code below retries.
        if (result == MOSQ_ERR_SUCCESS)
            result = mosquitto_loop(handle_, 100, 1);
        if (result == MOSQ_ERR_SUCCESS) {
            // Only a link that is up resets the wait; a connection merely begun does not.
            if (connected_)
                wait = std::chrono::seconds(1);
            continue;
        }
        if (connected_.exchange(false))
            emit disconnected(language::translate("MqttClient", "the link to the broker was lost"));
        else if (!wasRefused_)
            emit disconnected(language::translate("MqttClient", "the broker cannot be reached"));
        // A refusal is not mended by knocking harder.
        if (!pause(wasRefused_ ? std::chrono::seconds(10) : wait))
            break;
        // Tries that keep failing without a refusal wait 1, 2, 4, 8 and then 10 seconds each time.
        wait = std::min(wait * 2, std::chrono::seconds(10));
        const std::lock_guard<std::mutex> one(connecting);
        result = mosquitto_reconnect_async(handle_);
    }
    sayGoodbye();
}

void MqttClient::sayGoodbye() {
    // After a clean disconnect the broker discards the will, so its words are published here as an
    // ordinary retained message. leave clears goodbye_ and skips this.
    if (goodbye_ && connected_ && !settings_.willTopic.empty()) {
        int id = -1;
        goodbyeAcknowledged_ = false;
        if (mosquitto_publish(handle_, &id, settings_.willTopic.c_str(),
                              static_cast<int>(settings_.willPayload.size()),
                              settings_.willPayload.data(), QualityOfService,
                              true) == MOSQ_ERR_SUCCESS) {
            // Stored before the next mosquitto_loop, in which onPublish compares it with the id
            // acknowledged. loop has ended by now, so the waiting below has to drive the network
            // itself.
            goodbyeId_ = id;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (!goodbyeAcknowledged_ && std::chrono::steady_clock::now() < until &&
                   mosquitto_loop(handle_, 50, 1) == MOSQ_ERR_SUCCESS) {
            }
        }
    }
    mosquitto_disconnect(handle_);
    // One more turn lets the disconnect packet go out.
    mosquitto_loop(handle_, 50, 1);
    connected_ = false;
}

} // namespace stiromat::stations
