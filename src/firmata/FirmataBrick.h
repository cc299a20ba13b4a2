// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmata/Message.h"
#include "firmata/MessageDecoder.h"
#include "firmata/PortWriter.h"
#include "firmata/RefusedRequest.h"
#include "firmata/Requests.h"
#include "firmata/SoundPattern.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stiromat::firmata {

class CommandText;

// The brick, carried out on an Arduino Uno that runs the stock
// StandardFirmata sketch and is wired as the brick's pin table says. It
// turns the library's requests into Firmata messages, answers them from
// what the board has reported, and keeps what a brick keeps (directions,
// sensor modes, variables, the kind). It reads no clock and owns no port:
// the caller passes the time in, sends the bytes each call gives, and feeds
// it what the board sends. A request it does not understand throws
// RefusedRequest and gives no bytes.
//
// The pins are set up when the board tells its protocol version: in answer
// to open()'s query, and by itself when it starts, so a board that was
// reset (as opening the serial line of an Uno does) is set up again, with
// every output off. Until then what a command gives would reach pins that
// are not set up: the caller sends requests only while answering().
class FirmataBrick {
public:
    using Milliseconds = std::chrono::milliseconds;

    // How long after the last message from the board it counts as answering.
    static constexpr Milliseconds AnswerWindow{250};
    // How often the board reports the light sensor.
    static constexpr int SamplingMilliseconds = 19;

    struct Answer {
        std::int32_t value = 0;
        Bytes bytes;
    };

    // Forgets the board and everything kept, and asks the board for its
    // protocol version and firmware name.
    Bytes open();
    // The same for a board found again after the link went down: what the
    // brick was told (sensor types and modes, variables, the kind, the
    // directions) is kept, so a run goes on as it was, with every output
    // off until commanded again.
    Bytes reconnect();
    // Takes what the board sent; gives what must go back to it: the set-up
    // of the pins after a version of protocol 2.
    Bytes receive(std::span<const std::uint8_t> bytes, Milliseconds now);

    // A version of protocol 2 has arrived since open().
    bool identified() const { return identified_; }
    // The last version the board told, whatever it was.
    std::optional<ProtocolVersion> version() const { return version_; }
    const std::string& firmwareName() const { return firmwareName_; }
    // Identified, and a message arrived within the AnswerWindow.
    bool answering(Milliseconds now) const;
    // The light sensor has been reported since the pins were set up.
    bool lightReported() const { return lightReported_; }

    // Item 3, the link status: 1 while the board answers, else 0. Item 6,
    // the brick kind.
    std::int32_t value(std::int32_t item, Milliseconds now) const;
    void selectKind(std::int16_t kind);
    Answer command(std::string_view text, Milliseconds now);
    // The buzzer writes of a sound that fell due by `now`; call it at each
    // operation and when nextDue() comes, or a sound may end late.
    Bytes due(Milliseconds now);
    std::optional<Milliseconds> nextDue() const { return sound_.nextDue(); }
    // Every output off (motors braked, lamp and buzzer silent): before the
    // stream closes or opens again, since the board has no watchdog. Also
    // for a board that has not told its version since open() or
    // reconnect(): one whose line stayed up was not reset.
    Bytes allOff();

    std::int32_t variable(int index) const { return told_.variables.at(index); }
    int sensorType(int input) const { return told_.sensorTypes.at(input); }
    int sensorMode(int input) const { return told_.sensorModes.at(input); }

private:
    enum class Drive { Float, Brake, On };
    // What the brick was told: kept when the board is found again.
    struct Told {
        std::array<bool, 3> forward{true, true, true};
        std::array<int, 3> sensorTypes{};
        std::array<int, 3> sensorModes{};
        std::array<std::int32_t, 32> variables{};
        std::int16_t kind = 6;
    };

    // A command word, the count of numbers it takes, and what carries it
    // out once the count is right.
    struct CommandWord {
        std::string_view word;
        std::size_t numbers;
        Answer (FirmataBrick::*carryOut)(const CommandText&, Milliseconds);
    };

    Bytes setUp();
    // Keeps what a message from the board tells.
    void note(const Message& message);
    Bytes drive(int mask, std::vector<int> lows = {});
    Answer switchOutputs(const CommandText& command, Milliseconds now);
    Answer turnOutputs(const CommandText& command, Milliseconds now);
    Answer setSensorType(const CommandText& command, Milliseconds now);
    Answer setSensorMode(const CommandText& command, Milliseconds now);
    Answer pollSensor(const CommandText& command, Milliseconds now);
    Answer setVariable(const CommandText& command, Milliseconds now);
    Answer playSound(const CommandText& command, Milliseconds now);
    std::int32_t poll(int input) const;

    MessageDecoder decoder_;
    std::optional<ProtocolVersion> version_;
    std::string firmwareName_;
    bool identified_ = false;
    std::optional<Milliseconds> lastHeard_;
    int lightReading_ = 0;
    bool lightReported_ = false;
    std::array<int, PortWriter::Ports> reportedPorts_{};

    PortWriter pins_;
    std::array<Drive, 3> drives_{};
    SoundPattern sound_;
    Told told_;
};

} // namespace stiromat::firmata
