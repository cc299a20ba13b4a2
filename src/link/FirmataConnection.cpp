// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/FirmataConnection.h"

#include "link/LinkFailure.h"
#include "sim/Simulator.h"

#include <algorithm>
#include <utility>

namespace stiromat::link {

namespace {

// What a Firmata board needs after it has told who it is: any second
// announcement of a board that has just started is taken within this, so
// that its set-up cannot cut off the first commands, and its first reports
// of the inputs arrive.
constexpr std::chrono::milliseconds Settle{50};

} // namespace

FirmataConnection::FirmataConnection(std::unique_ptr<ByteStream> stream, std::string portName,
                                     LinkTimings timings)
    : stream_(std::move(stream)), portName_(std::move(portName)), timings_(timings),
      reopen_(timings.reopen) {
    soundTimer_.setSingleShot(true);
    QObject::connect(&soundTimer_, &QTimer::timeout, [this] {
        // A sound plays out between operations; a failure here is found by
        // the next operation, which the caller hears of.
        try {
            if (up_) {
                send(brick_.due(now()));
                playSoundLater();
            }
        } catch (const Failure&) {
        }
    });
}

FirmataConnection::~FirmataConnection() {
    goDown();
}

void FirmataConnection::open() {
    bringUp(true);
}

void FirmataConnection::bringUp(bool patient) {
    const auto tried = reopen_.beginTry();
    try {
        if (!streamOpen_)
            openAndAsk(tried);
        awaitIdentity(patient && stream_->opensRestartPeer() ? startedAt_ + timings_.firmataStart
                                                             : tried + timings_.open);
        awaitFirstReports();
    } catch (const Failure& caught) {
        const Failure failure = openingFailure(caught);
        keepOrDrop(failure);
        throw failure;
    }
    up_ = true;
    reopen_.cameUp();
}

void FirmataConnection::openAndAsk(Clock::time_point at) {
    openOrFail(*stream_, portName_, at + timings_.open);
    streamOpen_ = true;
    startedAt_ = at;
    silent_ = false;
    // A board found again goes on with what the brick was told.
    send(brick_.reconnect());
}

void FirmataConnection::awaitIdentity(Clock::time_point deadline) {
    while (!brick_.identified()) {
        if (Clock::now() >= deadline)
            throw unanswered();
        if (!readBoard(deadline))
            throw cannotOpen(portName_, "the board closed the link");
    }
}

void FirmataConnection::awaitFirstReports() {
    // The first report comes in, so that a poll right after the opening
    // reads the board, not a reading it has not sent yet.
    const auto settled = Clock::now() + Settle;
    const auto reported = settled + timings_.reply;
    while (Clock::now() < settled || (!brick_.lightReported() && Clock::now() < reported))
        if (!readBoard(brick_.lightReported() ? settled : reported))
            throw cannotOpen(portName_, "the board closed the link");
}

Failure FirmataConnection::openingFailure(const Failure& caught) const {
    // An opening fails as openings do: a stream that ended on the way could
    // not be opened.
    if (caught.code() == LinkError::LinkLost)
        return cannotOpen(portName_, "the board closed the link");
    return caught;
}

void FirmataConnection::keepOrDrop(const Failure& failure) {
    // A board that opening restarted may still be starting: its stream
    // stays open for the next try, so that opening it again does not
    // restart it once more, until it has had all the time a start takes.
    const bool stillStarting = failure.code() == LinkError::NotResponding && streamOpen_ &&
                               !brick_.version() &&
                               Clock::now() - startedAt_ < timings_.firmataStart;
    // Kept to say why the link is down until an opening succeeds.
    if (stillStarting)
        reopen_.wentDown(failure.description());
    else
        goDown(failure.description());
}

Failure FirmataConnection::unanswered() const {
    if (const auto version = brick_.version())
        return linkFailure(LinkError::BadVersion, "Unsupported protocol version " +
                                                      std::to_string(version->major) + "." +
                                                      std::to_string(version->minor));
    return linkFailure(LinkError::NotResponding,
                       "Brick not responding: no Firmata board answers on " + portName_);
}

void FirmataConnection::ensureUp() {
    if (up_)
        return;
    // A board found again while a run goes on must answer at once: the tick
    // does not wait for one that is still starting.
    reopen_.reopen([this] { bringUp(false); });
}

void FirmataConnection::goDown(std::string cause) {
    soundTimer_.stop();
    if (streamOpen_) {
        // Nothing on the board stops a motor by itself, and a board whose
        // line stayed up through a reopen was not reset: it may still drive
        // what it was last told, whether or not it has answered since.
        const firmata::Bytes off = brick_.allOff();
        stream_->write(std::string(off.begin(), off.end()), Clock::now() + timings_.reply);
    }
    streamOpen_ = false;
    up_ = false;
    stream_->close();
    reopen_.wentDown(std::move(cause));
}

bool FirmataConnection::readBoard(ByteStream::Deadline deadline) {
    const ByteStream::ReadResult result = stream_->read(deadline);
    if (result.status == ByteStream::Status::Closed)
        return false;
    if (result.status == ByteStream::Status::Done) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(result.bytes.data());
        send(brick_.receive({bytes, result.bytes.size()}, now()));
    }
    return true;
}

void FirmataConnection::send(const firmata::Bytes& bytes) {
    if (bytes.empty())
        return;
    switch (
        stream_->write(std::string(bytes.begin(), bytes.end()), Clock::now() + timings_.reply)) {
    case ByteStream::Status::Done:
        return;
    case ByteStream::Status::Timeout:
        // The stream dropped what it could not send, perhaps in mid-message,
        // so the pins may not be what the brick believes: the link goes
        // down, and a later opening sets the board up afresh.
        goDown("the board stopped reading");
        throw notResponding();
    case ByteStream::Status::Closed:
        lost();
    }
}

void FirmataConnection::awaitAnswering() {
    if (!readBoard(Clock::now()))
        lost();
    send(brick_.due(now()));
    if (!brick_.answering(now())) {
        const auto deadline = Clock::now() + (silent_ ? timings_.fastFail : timings_.reply);
        while (!brick_.answering(now())) {
            if (Clock::now() >= deadline) {
                silent_ = true;
                throw notResponding();
            }
            if (!readBoard(deadline))
                lost();
        }
    }
    silent_ = false;
}

void FirmataConnection::lost() {
    // The stream is gone: there is no board left to switch off.
    streamOpen_ = false;
    up_ = false;
    soundTimer_.stop();
    stream_->close();
    reopen_.wentDown({});
    throw linkLost();
}

void FirmataConnection::playSoundLater() {
    if (const auto next = brick_.nextDue())
        soundTimer_.start(std::max(std::chrono::milliseconds(0), *next - now()));
}

std::chrono::milliseconds FirmataConnection::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_);
}

std::int32_t FirmataConnection::queryValue(std::int32_t item) {
    ensureUp();
    awaitAnswering();
    try {
        return brick_.value(item, now());
    } catch (const firmata::RefusedRequest& refused) {
        throw linkFailure(sim::Simulator::RejectCode, refused.what());
    }
}

void FirmataConnection::selectBrickKind(std::int16_t kind) {
    ensureUp();
    awaitAnswering();
    try {
        brick_.selectKind(kind);
    } catch (const firmata::RefusedRequest& refused) {
        throw linkFailure(sim::Simulator::RejectCode, refused.what());
    }
}

std::int32_t FirmataConnection::sendCommand(std::int32_t, std::int32_t,
                                            const std::string& commandText) {
    ensureUp();
    awaitAnswering();
    firmata::FirmataBrick::Answer answer;
    try {
        answer = brick_.command(commandText, now());
    } catch (const firmata::RefusedRequest& refused) {
        throw linkFailure(LinkError::InvalidCommand, refused.what());
    }
    send(answer.bytes);
    playSoundLater();
    return answer.value;
}

} // namespace stiromat::link
