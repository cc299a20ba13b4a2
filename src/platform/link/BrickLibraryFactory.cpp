/*
 * Builds the brick library around a function that turns a parsed port name into a connection. TCP
 * and serial names get a StreamConnection over the matching transport, which takes the name's text
 * and the timings along; a simulator name gets a connection to a table model in memory, which uses
 * neither.
 */
#include "platform/link/BrickLibraryFactory.h"

#include "platform/link/BrickLibrary.h"
#include "platform/link/SerialTransport.h"
#include "platform/link/SimulatorConnection.h"
#include "platform/link/TcpTransport.h"
#include "sim/TableModel.h"

namespace stiromat::link {

std::unique_ptr<tarn> makeBrickLibrary() {
    return makeBrickLibraryWith(LinkTimings{});
}

std::unique_ptr<tarn> makeBrickLibraryWith(LinkTimings timings) {
    // The timings are captured by value, since the library keeps calling this function after
    // makeBrickLibraryWith has returned.
    return std::make_unique<BrickLibrary>(
        [timings](const PortName& name) -> std::unique_ptr<Connection> {
            switch (name.kind) {
            case PortName::Kind::Tcp:
                return std::make_unique<StreamConnection>(
                    std::make_unique<TcpTransport>(name.host, name.port), name.text, timings);
            case PortName::Kind::Serial:
                return std::make_unique<StreamConnection>(
                    std::make_unique<SerialTransport>(name.device, name.baud), name.text, timings);
            case PortName::Kind::Simulator:
                break;
            }
            // Each simulator connection gets a new table model, so no state is shared between two
            // of them.
            return std::make_unique<SimulatorConnection>(std::make_shared<sim::TableModel>(),
                                                         steadyMilliseconds);
        });
}

} // namespace stiromat::link
