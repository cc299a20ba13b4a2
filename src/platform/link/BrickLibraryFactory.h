#pragma once

#include "brick/tarn.h"

#include <memory>

namespace stiromat::link {

// Makes the library object the window creates on Load, with every backend
// its port names can reach.
std::unique_ptr<tarn> makeBrickLibrary();

} // namespace stiromat::link
