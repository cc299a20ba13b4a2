// SPDX-License-Identifier: GPL-3.0-or-later
#include "brick-sim/BoardBridge.h"

#include "board/BoardChange.h"
#include "brick-sim/Said.h"
#include "language/Catalogue.h"
#include "peer/LoggableLine.h"
#include "peer/StreamIo.h"
#include "sim/SteadyClock.h"

namespace stiromat::brick_sim {

using namespace std::chrono_literals;

namespace {

// Carries bytes between one client stream and the emulated board, and keeps the model and the log
// in step with the board. Client bytes collect in pending_, flush hands the board what it accepts,
// and the rest waits for a later idle step. Firmware bytes go the other way in ownReadable,
// straight to the client and without a queue. A client's coming and its leaving both pass through
// resetBoard, and an fd_ of -1 means that there is no client.
std::string trouble(board::FirmwareState state) {
    return (state == board::FirmwareState::Halted
                ? language::translate("BoardBridge", "the firmware halted: it sleeps with "
                                                     "interrupts off, and only a reset wakes it")
                : language::translate("BoardBridge",
                                      "the firmware crashed: simavr stopped it, for example "
                                      "after a jump past the program"))
        .toStdString();
}

} // namespace

BoardBridge::BoardBridge(board::PacedBoard& board, sim::BrickModel& model, std::ostream* log,
                         std::ostream& errors)
    : board_(board), wiring_(board, model), log_(log), errors_(errors) {}

void BoardBridge::begin(int fd) {
    fd_ = fd;
    // Bytes still queued and half a request line from an earlier stream must not run into the new
    // client's first line.
    pending_.clear();
    requests_.reset();
    lastRequest_.began(sim::steadyMilliseconds());
    resetBoard(QT_TRANSLATE_NOOP("BoardBridge", "reset: a client came"));
}

// Unlike readable, this appends even while older bytes wait; the order holds because flush takes
// from the front.
bool BoardBridge::receiveQueued(std::string_view bytes) {
    pending_.append(bytes);
    flush();
    return true;
}

bool BoardBridge::readable() {
    if (fd_ < 0)
        return false;
    // Read only once what came before is on the line; until then the
    // client waits in its own buffers.
    if (!pending_.empty())
        return true;
    // Since nothing is read while bytes are pending, a client that has closed its end is noticed
    // here only after its last bytes are on the line.
    switch (peer::readAvailable(fd_, pending_, ReadChunk)) {
    case peer::ReadStatus::Nothing:
        return true;
    case peer::ReadStatus::Ended:
        end();
        return false;
    case peer::ReadStatus::Data:
        break;
    }
    flush();
    return true;
}

void BoardBridge::end() {
    // A second call finds fd_ at -1 and does nothing, so one departure resets the board once. The
    // descriptor is only forgotten here, not closed.
    if (fd_ < 0)
        return;
    fd_ = -1;
    pending_.clear();
    resetBoard(QT_TRANSLATE_NOOP("BoardBridge", "reset: the client left"));
}

void BoardBridge::idle() {
    // This retry is what moves held bytes on: readable does not flush while pending_ is filled.
    flush();
    followBoard();
}

bool BoardBridge::ownReadable(int) {
    // The board's output is read and logged even with no client; the bytes are then dropped.
    const std::string bytes = board_.readSerial();
    if (log_)
        logLines(replies_, bytes, ">");
    if (fd_ < 0 || bytes.empty())
        return true;
    // One attempt and no retry: if 60 of 100 bytes are taken, the other 40 are gone. An empty
    // result counts as the client having left.
    const auto written = peer::writeAvailable(fd_, bytes);
    if (!written) {
        end();
        return false;
    }
    if (*written < bytes.size() && log_)
        *log_ << "brick-sim: " << stamp() << " "
              << language::translate("BoardBridge",
                                     "the client took %1 of %2 bytes; the rest is lost")
                     .arg(*written)
                     .arg(bytes.size())
                     .toStdString()
              << std::endl;
    return true;
}

void BoardBridge::resetBoard(const char* why) {
    board_.reset();
    // The reset cuts the firmware off mid-line, and that fragment must not be joined to the first
    // line after it.
    replies_.reset();
    if (log_)
        *log_ << "brick-sim: " << stamp() << " "
              << language::translate("BoardBridge", why).toStdString() << std::endl;
}

void BoardBridge::flush() {
    if (pending_.empty())
        return;
    const std::size_t taken = board_.writeSerial(pending_);
    std::vector<protocol::LineReader::Line> lines;
    // Only the accepted part is parsed, and before it is erased, so the reader sees each byte
    // once. With 6 bytes waiting and 4 taken, 4 are fed here and 2 stay for the next flush.
    requests_.feed(std::string_view(pending_).substr(0, taken), lines);
    pending_.erase(0, taken);
    for (const auto& line : lines) {
        lastRequest_.heard(line, sim::steadyMilliseconds());
        if (log_) {
            reportChanges();
            *log_ << "brick-sim: " << stamp() << " < " << peer::loggable(line) << std::endl;
        }
    }
}

void BoardBridge::followBoard() {
    wiring_.step(sim::steadyMilliseconds());
    reportChanges();
    const board::FirmwareState state = board_.firmwareState();
    // Told on a change of state only. Running is recorded silently, so a halt, a step seen running
    // and another halt give two messages.
    if (state != reportedState_ && state != board::FirmwareState::Running)
        errors_ << "brick-sim: " << stamp() << " " << trouble(state) << std::endl;
    reportedState_ = state;
    // Said once on the error output, and in the log at most once a second
    // while it goes on.
    const std::uint64_t lags = board_.lagsGivenUp();
    const auto now = sim::steadyMilliseconds();
    // The first lag goes to the error output, later ones to the log, if any. After a report at
    // 5000 ms, a new lag at 5400 ms is held back and told from 6000 ms on.
    std::ostream* out = reportedLags_ == 0 ? &errors_ : log_;
    if (lags != reportedLags_ && out && (reportedLags_ == 0 || now - lagReportedAt_ >= 1s)) {
        *out << "brick-sim: " << stamp() << " "
             << language::translate("BoardBridge",
                                    "the emulated board fell more than %1 ms behind the clock "
                                    "and runs slower than a real one; the machine is too busy")
                    .arg(board::PacedBoard::MaxLag.count())
                    .toStdString()
             << std::endl;
        reportedLags_ = lags;
        lagReportedAt_ = now;
    }
}

void BoardBridge::reportChanges() {
    // Changes are taken even without a log, because the buzzer hook depends on them too.
    for (const board::BoardChange& change : board_.takeChanges()) {
        if (change.part == board::BoardChange::Part::Buzzer && change.on && buzzerHook_)
            buzzerHook_();
        if (log_) {
            // Stamped with the change's own time, which can be earlier than the board's time now.
            const board::ChangeWords words = board::wordsOf(change);
            *log_ << "brick-sim: " << board::stamp(change.at) << " "
                  << said("BoardChange", words.words, words.values) << std::endl;
        }
    }
}

void BoardBridge::logLines(protocol::LineReader& reader, std::string_view bytes,
                           const char* direction) {
    // Writes through log_ unchecked, so callers must have made sure that it is not null. Bytes
    // that complete no line print nothing yet.
    std::vector<protocol::LineReader::Line> lines;
    reader.feed(bytes, lines);
    if (!lines.empty())
        reportChanges();
    for (const auto& line : lines)
        *log_ << "brick-sim: " << stamp() << " " << direction << " " << peer::loggable(line)
              << std::endl;
}

std::string BoardBridge::stamp() const {
    return board::stamp(board_.emulatedTime());
}

} // namespace stiromat::brick_sim
