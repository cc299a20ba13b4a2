#include "platform/link/BrickLibraryFactory.h"

#include "platform/link/BrickLibrary.h"
#include "platform/link/LinkFailure.h"
#include "platform/link/SimulatorConnection.h"
#include "sim/TableModel.h"

namespace stiromat::link {

std::unique_ptr<tarn> makeBrickLibrary() {
    return std::make_unique<BrickLibrary>([](const PortName& name) -> std::unique_ptr<Connection> {
        if (name.kind == PortName::Kind::Simulator)
            return std::make_unique<SimulatorConnection>(std::make_shared<sim::TableModel>(),
                                                         steadyMilliseconds);
        throw linkFailure(LinkError::CannotOpen,
                          "Cannot open " + name.text + ": this build has no stream links");
    });
}

} // namespace stiromat::link
