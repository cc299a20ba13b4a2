// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/BrickLibraryFactory.h"

#include "link/BrickLibrary.h"
#include "link/FirmataConnection.h"
#include "link/SerialTransport.h"
#include "link/SimulatorConnection.h"
#include "link/SimulatorHost.h"
#include "link/TcpTransport.h"
#include "sim/SteadyClock.h"
#include "sim/World.h"

namespace stiromat::link {

namespace {

// The simulated brick of one link, announced to the host while it lives.
class HostedSimulatorConnection : public SimulatorConnection {
public:
    explicit HostedSimulatorConnection(SimulatorHost& host)
        : SimulatorConnection(host.model(), sim::steadyMilliseconds), host_(host) {
        // The base class is complete by now, so the host is handed a simulator that already
        // exists.
        host_.brickOpened(simulator());
    }
    // This body runs before the base class is destroyed, so the host can still let go of a living
    // simulator.
    ~HostedSimulatorConnection() override { host_.brickClosed(simulator()); }

private:
    // Not owned: the host must outlive the connection, whose destructor still calls it.
    SimulatorHost& host_;
};

// The "sim" port on the default course with nobody watching.
class UnseenHost : public SimulatorHost {
public:
    std::shared_ptr<sim::BrickModel> model() override {
        // Each call makes a new world, so a link opened again starts on a fresh course.
        return std::make_shared<sim::World>(sim::Course::makeDefault());
    }
    void brickOpened(sim::Simulator&) override {}
    void brickClosed(sim::Simulator&) override {}
};

// owned keeps a host alive that nobody else holds.
std::unique_ptr<tarn> makeLibrary(std::shared_ptr<SimulatorHost> owned, SimulatorHost& host,
                                  LinkTimings timings) {
    // The library stores this function and runs it at each OpenLink, long after makeLibrary has
    // returned. The captured owned therefore keeps the host valid for as long as the library
    // lives. BrickLibrary declares connection_ after makeConnection_, so the connection is
    // destroyed first and can still report its closing to the host.
    return std::make_unique<BrickLibrary>(
        [owned, &host, timings](const PortName& name) -> std::unique_ptr<Connection> {
            switch (name.kind) {
            case PortName::Kind::Tcp:
                return std::make_unique<StreamConnection>(
                    std::make_unique<TcpTransport>(name.host, name.port), name.text, timings);
            case PortName::Kind::Serial:
                return std::make_unique<StreamConnection>(
                    std::make_unique<SerialTransport>(name.device, name.baud), name.text, timings);
            case PortName::Kind::Firmata:
                return std::make_unique<FirmataConnection>(
                    std::make_unique<SerialTransport>(name.device, name.baud), name.text, timings);
            case PortName::Kind::Simulator:
                // Leaves the switch for the return below, which also gives the function a value on
                // every path.
                break;
            }
            return std::make_unique<HostedSimulatorConnection>(host);
        });
}

} // namespace

std::unique_ptr<tarn> makeBrickLibrary() {
    return makeBrickLibraryWith(LinkTimings{});
}

std::unique_ptr<tarn> makeBrickLibrary(SimulatorHost& host) {
    // With no owner to hold it, the caller's host must outlive the library and its open link.
    return makeLibrary(nullptr, host, LinkTimings{});
}

std::unique_ptr<tarn> makeBrickLibraryWith(LinkTimings timings) {
    auto host = std::make_shared<UnseenHost>();
    // The pointer goes in as owner and the same object as reference; the copy in the stored
    // function outlives this local one.
    return makeLibrary(host, *host, timings);
}

} // namespace stiromat::link
