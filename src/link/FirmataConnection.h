// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Failure.h"
#include "firmata/FirmataBrick.h"
#include "link/ByteStream.h"
#include "link/Connection.h"
#include "link/LinkTimings.h"
#include "link/ReopenPolicy.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <string>

namespace stiromat::link {

// A "firmata:" port: a board that runs the stock StandardFirmata sketch on
// a serial line, driven as a brick. Each operation is carried out here, by
// FirmataBrick, and travels as Firmata messages: polls answer from the
// board's latest reports, and a sound plays out on a timer without holding
// the caller. The link states are those of every stream link: down with a
// reopen as the ReopenPolicy allows. The sketch has no watchdog, so every
// output is switched off before the stream closes, and so before it opens
// again, whatever the board has said since it was last opened.
class FirmataConnection : public Connection {
public:
    FirmataConnection(std::unique_ptr<ByteStream> stream, std::string portName,
                      LinkTimings timings = {});
    ~FirmataConnection() override;

    void open() override;
    std::int32_t queryValue(std::int32_t item) override;
    void selectBrickKind(std::int16_t kind) override;
    std::int32_t sendCommand(std::int32_t first, std::int32_t second,
                             const std::string& commandText) override;

private:
    using Clock = std::chrono::steady_clock;

    // Opens the stream and waits for the board to say it speaks Firmata;
    // a patient opening waits out a board that opening restarted.
    void bringUp(bool patient);
    // The steps of an opening.
    void openAndAsk(Clock::time_point at);
    void awaitIdentity(Clock::time_point deadline);
    void awaitFirstReports();
    Failure openingFailure(const Failure& caught) const;
    void keepOrDrop(const Failure& failure);
    // The failure of a board that has not said it speaks Firmata in time.
    Failure unanswered() const;
    void ensureUp();
    // Switches the outputs off while the board may still hear it, then
    // closes the stream; `cause` says why the link is down until it is up.
    void goDown(std::string cause = {});
    // Reads what the board sent without waiting, answers it, plays what of
    // a sound fell due; then, unless the board is answering, waits for it.
    void awaitAnswering();
    // Reads from the board until something comes or the deadline passes,
    // and answers it; false when the stream ended.
    bool readBoard(ByteStream::Deadline deadline);
    void send(const firmata::Bytes& bytes);
    void playSoundLater();
    [[noreturn]] void lost();
    std::chrono::milliseconds now() const;

    std::unique_ptr<ByteStream> stream_;
    std::string portName_;
    LinkTimings timings_;
    ReopenPolicy reopen_;
    firmata::FirmataBrick brick_;
    Clock::time_point epoch_ = Clock::now();
    // The stream is open; the board may not have answered yet.
    bool streamOpen_ = false;
    // The board has said it speaks Firmata, and the link is in service.
    bool up_ = false;
    Clock::time_point startedAt_{};
    bool silent_ = false;
    QTimer soundTimer_;
};

} // namespace stiromat::link
