// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Service.h"

namespace stiromat::peer {

// Serves without a window and without Qt: a plain poll loop on the
// service's descriptors that gives it an idle step about every
// idleInterval(). It only returns when the program is ended.
[[noreturn]] void serveHeadless(Service& service);

} // namespace stiromat::peer
