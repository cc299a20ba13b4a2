#pragma once

#include "sim/brick-sim/Service.h"

namespace stiromat::sim {

// Serves without a window and without Qt: a plain poll loop on the
// service's descriptor that gives it an idle step about every
// StreamServer::IdleStep. It only returns when the program is ended.
[[noreturn]] void serveHeadless(Service& service);

} // namespace stiromat::sim
