// SPDX-License-Identifier: GPL-3.0-or-later
#include "Idle.h"

#include <Arduino.h>
#include <avr/interrupt.h>
#include <avr/sleep.h>

void sleepUntilInterrupt() {
    set_sleep_mode(SLEEP_MODE_IDLE);
    // With interrupts held off between the look and the sleep, a byte that
    // arrives in between still wakes the sleep at once: sei takes effect
    // only after the sleep instruction that follows it.
    cli();
    if (Serial.available() == 0) {
        sleep_enable();
        sei();
        sleep_cpu();
        sleep_disable();
    }
    sei();
}
