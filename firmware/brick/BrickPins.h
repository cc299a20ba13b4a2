// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which pin of an Arduino Uno each part of the brick is wired to. The
// firmware, the emulated board and the wiring picture all read this one
// table; what a pin does is theirs. The tone generator takes timer 2, so
// the PWM enables sit on timer 0's pins 5 and 6, and pins 3 and 11 carry
// no PWM. Pins 0 and 1 are the serial line, pin 13 the board's own LED.

namespace BrickPins {

// The two enables each have a 10 kΩ resistor to ground, part of the
// wiring: whenever the pins are not driven (at power-up, in the bootloader,
// after the watchdog) a floating enable could switch its wheel on.

// Output A, the right wheel: one channel of the dual H-bridge.
constexpr unsigned char RightEnable = 5;   // ENA, PWM
constexpr unsigned char RightForward = 7;  // IN1, high to turn forwards
constexpr unsigned char RightBackward = 8; // IN2, high to turn backwards

// Output B, the left wheel: the bridge's other channel.
constexpr unsigned char LeftEnable = 6;    // ENB, PWM
constexpr unsigned char LeftForward = 9;   // IN3, high to turn forwards
constexpr unsigned char LeftBackward = 10; // IN4, high to turn backwards

// Output C, the lamp, switched through a transistor.
constexpr unsigned char Lamp = 4;

// The buzzer, driven by the tone generator.
constexpr unsigned char Buzzer = 12;

// Input 2, the finish touch, and input 0, the spare touch: switches to
// ground on pins with the pull-up on, so a pressed switch reads low.
constexpr unsigned char FinishTouch = 2;
constexpr unsigned char SpareTouch = 3;

// Input 1, the light sensor: a voltage divider on analog pin A0 (pin 14).
constexpr unsigned char LightSensor = 14;       // A0
constexpr unsigned char LightSensorChannel = 0; // its ADC channel

} // namespace BrickPins
