// SPDX-License-Identifier: GPL-3.0-or-later
// The brick firmware as a test builds it to hang: its loop runs as ever
// until it has answered a request that switches output A on, then stops
// for good, as a fault in the sketch would. Built with INTERRUPTS_OFF it
// hangs with interrupts off, which no interrupt can break into.
#include "BrickPins.h"

#include <Arduino.h>

// The sketch's own loop, of C linkage as Arduino.h declares loop().
extern "C" void sketchLoop();

void loop() {
    sketchLoop();
    if (digitalRead(BrickPins::RightEnable) == HIGH) {
        // The reply goes out whole before the fault.
        Serial.flush();
#ifdef INTERRUPTS_OFF
        cli();
#endif
        // Not a bare jump to itself, which the emulator takes for a halt.
        for (;;)
            asm volatile("nop");
    }
}
