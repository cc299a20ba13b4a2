// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/ModelWiring.h"
#include "board/PacedBoard.h"
#include "peer/LastRequest.h"
#include "peer/StreamPeer.h"
#include "protocol/LineReader.h"
#include "sim/BrickModel.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace stiromat::brick_sim {

// Serves an emulated board over one stream at a time: the bytes a client
// sends go onto the board's serial line as they come, whatever they are,
// and what the firmware sends goes back to the client; every idle step the
// board's pins drive the model and the model's sensors feed the pins. A
// new stream resets the board, as opening an Uno's port does (its
// auto-reset), and so does the end of one, so that no output drives on
// once its host has gone. Bytes the board cannot take yet hold the client
// back: its stream is not read until they are on the line. A client that
// does not read loses what it does not take, as on a serial line. The
// emulation's thread is the PacedBoard's; finding the stream and whose turn
// it is are the service's. With a log it writes each output change, each
// line either way and each reset with the emulated time; halts, crashes
// and lost time go to the error log whatever it is. Its own words are in
// the language spoken; the times, the outputs' names and the lines either
// way (the wire's text) are the same in every language.
class BoardBridge : public peer::StreamPeer {
public:
    // The model follows the pins this often, a fraction of the game's tick.
    static constexpr std::chrono::milliseconds IdleInterval{10};
    // Bytes read from the client at once: no more wait between it and the
    // board.
    static constexpr std::size_t ReadChunk = 4096;

    // log may be null; errors is where the board's troubles are told.
    BoardBridge(board::PacedBoard& board, sim::BrickModel& model, std::ostream* log,
                std::ostream& errors);

    // Called when the buzzer starts to sound.
    void setBuzzerHook(std::function<void()> hook) { buzzerHook_ = std::move(hook); }

    void begin(int fd) override;
    bool receiveQueued(std::string_view bytes) override;
    bool readable() override;
    void end() override;
    std::chrono::milliseconds lastRequest() const override { return lastRequest_.at(); }
    void idle() override;
    std::chrono::milliseconds idleInterval() const override { return IdleInterval; }
    std::vector<int> ownWatched() const override { return {board_.readyFd()}; }
    bool ownReadable(int fd) override;
    bool wantsBytes() const override { return pending_.empty(); }

private:
    void resetBoard(const char* why);
    // Hands what waits to the board, as much as it takes now.
    void flush();
    // Moves the model as the board's outputs say, and tells what changed.
    void followBoard();
    // Tells the output changes so far: the buzzer hook, and the log, where
    // they come before the line that caused them.
    void reportChanges();
    void logLines(protocol::LineReader& reader, std::string_view bytes, const char* direction);
    std::string stamp() const;

    board::PacedBoard& board_;
    board::ModelWiring wiring_;
    std::ostream* log_;
    std::ostream& errors_;
    std::function<void()> buzzerHook_;
    int fd_ = -1;
    std::string pending_;
    protocol::LineReader requests_;
    protocol::LineReader replies_;
    peer::LastRequest lastRequest_;
    board::FirmwareState reportedState_ = board::FirmwareState::Running;
    std::uint64_t reportedLags_ = 0;
    std::chrono::milliseconds lagReportedAt_{0};
};

} // namespace stiromat::brick_sim
