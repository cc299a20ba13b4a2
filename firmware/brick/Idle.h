// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts the processor into idle sleep until the next interrupt, unless a
// received byte already waits. The UART and the millisecond timer keep
// running and wake it; what to do on waking is the sketch's.
void sleepUntilInterrupt();
