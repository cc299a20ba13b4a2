// SPDX-License-Identifier: GPL-3.0-or-later

// The brick firmware for an Arduino Uno with a dual H-bridge, two wheel
// motors, a lamp, a buzzer, a light sensor and two touch switches. It
// speaks the brick link protocol, version 1, at 115200 baud on the USB
// serial line. The pins are in BrickPins.h; the rest of the sketch's files
// each hold one part of the brick.

#include "Brick.h"
#include "ChipWatchdog.h"
#include "Idle.h"
#include "LineAssembler.h"
#include "LinkSession.h"

constexpr unsigned long BaudRate = 115200;

Brick brick;
LinkSession session(brick);
LineAssembler assembler;

void setup() {
    // The outputs come first, so that the motors are held off from the
    // start.
    brick.begin();
    Serial.begin(BaudRate);
    session.greet(Serial);
    startChipWatchdog();
}

// Hands what waits on the line to the session, up to the end of one line.
void answerOneLine() {
    while (Serial.available() > 0) {
        switch (assembler.feed(static_cast<char>(Serial.read()))) {
        case LineAssembler::Event::Line:
            session.answer(assembler.line(), Serial, millis());
            return;
        case LineAssembler::Event::Overlong:
            session.overlong(Serial);
            return;
        case LineAssembler::Event::None:
            break;
        }
    }
}

void loop() {
    // One line a pass and the watchdog between: a host that sends without
    // pause, junk or not, may keep the receiver from running dry while the
    // replies hold the sketch up, but never the outputs from stopping.
    feedChipWatchdog();
    answerOneLine();
    brick.update(millis());
    sleepUntilInterrupt();
}
