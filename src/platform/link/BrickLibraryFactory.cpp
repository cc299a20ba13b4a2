#include "platform/link/BrickLibraryFactory.h"

#include "platform/link/BrickLibrary.h"
#include "platform/link/LinkFailure.h"
#include "platform/link/SimulatorConnection.h"
#include "platform/link/SimulatorHost.h"
#include "sim/World.h"

namespace stiromat::link {

namespace {

// The simulated brick of one link, announced to the host while it lives.
class HostedSimulatorConnection : public SimulatorConnection {
public:
    explicit HostedSimulatorConnection(SimulatorHost& host)
        : SimulatorConnection(host.model(), steadyMilliseconds), host_(host) {
        host_.brickOpened(simulator());
    }
    ~HostedSimulatorConnection() override { host_.brickClosed(simulator()); }

private:
    SimulatorHost& host_;
};

// The "sim" port on the default course with nobody watching.
class UnseenHost : public SimulatorHost {
public:
    std::shared_ptr<sim::BrickModel> model() override {
        return std::make_shared<sim::World>(sim::Course::makeDefault());
    }
    void brickOpened(sim::Simulator&) override {}
    void brickClosed(sim::Simulator&) override {}
};

std::unique_ptr<tarn> makeLibrary(std::shared_ptr<SimulatorHost> owned, SimulatorHost& host) {
    return std::make_unique<BrickLibrary>(
        [owned, &host](const PortName& name) -> std::unique_ptr<Connection> {
            if (name.kind == PortName::Kind::Simulator)
                return std::make_unique<HostedSimulatorConnection>(host);
            throw linkFailure(LinkError::CannotOpen,
                              "Cannot open " + name.text + ": this build has no stream links");
        });
}

} // namespace

std::unique_ptr<tarn> makeBrickLibrary() {
    auto host = std::make_shared<UnseenHost>();
    return makeLibrary(host, *host);
}

std::unique_ptr<tarn> makeBrickLibrary(SimulatorHost& host) {
    return makeLibrary(nullptr, host);
}

} // namespace stiromat::link
