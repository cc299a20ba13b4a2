// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/tarn.h"
#include "link/StreamConnection.h"

#include <memory>

namespace stiromat::link {

class SimulatorHost;

// Makes the library object the window creates on Load, with every backend
// its port names can reach. Without a host the "sim" port drives the default
// course unseen; tests pass shorter timings for the stream links.
std::unique_ptr<tarn> makeBrickLibrary();
std::unique_ptr<tarn> makeBrickLibrary(SimulatorHost& host);
std::unique_ptr<tarn> makeBrickLibraryWith(LinkTimings timings);

} // namespace stiromat::link
