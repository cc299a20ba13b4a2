// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The chip's own watchdog, a backstop for a fault in the sketch itself: a
// sketch that stops feeding it for a quarter of a second is started again
// with every output off, so that no hang leaves a wheel driven.
//
// How it starts the sketch again depends on the bootloader, which every
// reset runs first. A watchdog reset leaves the watchdog running at its
// shortest time; the Uno's optiboot switches it off and starts the sketch
// at once, but an older bootloader such as the Duemilanove's ATmegaBOOT
// leaves it on and is reset again and again, for good. Optiboot takes the
// reset's cause from MCUSR and clears it, and ATmegaBOOT leaves it there:
// so where the sketch finds MCUSR cleared, the watchdog resets the chip;
// elsewhere its interrupt lets go of the outputs and starts the sketch
// again without a reset, and only resets the chip, if the chip allows it,
// when a sketch that hangs with interrupts off cannot take the interrupt.
// When to feed it is the sketch's.

// Starts the watchdog. Call it once, at the end of setup.
void startChipWatchdog();
// Tells the watchdog the sketch still runs.
void feedChipWatchdog();
