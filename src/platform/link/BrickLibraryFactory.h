#pragma once

#include "brick/tarn.h"
#include "platform/link/StreamConnection.h"

#include <memory>

namespace stiromat::link {

// Makes the library object the window creates on Load, with every backend
// its port names can reach. Tests pass shorter timings.
std::unique_ptr<tarn> makeBrickLibrary();
std::unique_ptr<tarn> makeBrickLibraryWith(LinkTimings timings);

} // namespace stiromat::link
