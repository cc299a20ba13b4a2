#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws docs/wiring.svg, the wiring of a real brick: an Arduino Uno, an L298N
dual H-bridge with the two wheel motors, the lamp through a transistor, the
buzzer, the two touch switches, the light sensor's divider and the battery.
The pin numbers come from firmware/brick/BrickPins.h, so the picture and the
firmware cannot drift apart. With --png it also renders docs/wiring.png
through rsvg-convert (Debian package librsvg2-bin), for drawing only; with
--table it prints the pin table as Markdown instead of drawing.
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PINS_HEADER = ROOT / "firmware" / "brick" / "BrickPins.h"
SVG = ROOT / "docs" / "wiring.svg"
PNG = ROOT / "docs" / "wiring.png"

# Each pin of the table: what it connects to on the brick, for the picture and
# the Markdown table.
ROLES = {
    "RightEnable": ("ENA", "L298N ENA: output A, the right wheel, on"),
    "RightForward": ("IN1", "L298N IN1: right wheel forwards"),
    "RightBackward": ("IN2", "L298N IN2: right wheel backwards"),
    "LeftEnable": ("ENB", "L298N ENB: output B, the left wheel, on"),
    "LeftForward": ("IN3", "L298N IN3: left wheel forwards"),
    "LeftBackward": ("IN4", "L298N IN4: left wheel backwards"),
    "Lamp": ("lamp", "output C: the lamp, through a transistor"),
    "Buzzer": ("buzzer", "the buzzer (passive piezo)"),
    "FinishTouch": ("finish", "input 2: the finish switch, to ground"),
    "SpareTouch": ("spare", "input 0: the spare switch, to ground"),
    "LightSensor": ("light", "input 1: the light sensor's divider"),
}

FIRST_ANALOG_PIN = 14


def read_pins(path):
    """The pin table of BrickPins.h: name -> pin number."""
    text = path.read_text(encoding="utf-8")
    pins = {
        name: int(number)
        for name, number in re.findall(r"constexpr\s+unsigned\s+char\s+(\w+)\s*=\s*(\d+)\s*;", text)
    }
    missing = [name for name in ROLES if name not in pins]
    if missing:
        sys.exit(f"draw-wiring: {path} has no pin for {', '.join(missing)}")
    return pins


def pin_label(number):
    if number >= FIRST_ANALOG_PIN:
        return f"A{number - FIRST_ANALOG_PIN}"
    return f"D{number}"


def markdown_table(pins):
    rows = ["| Uno pin | Name in BrickPins.h | Connects to |", "|---|---|---|"]
    for name in sorted(ROLES, key=lambda n: pins[n]):
        rows.append(f"| {pin_label(pins[name])} | `{name}` | {ROLES[name][1]} |")
    return "\n".join(rows)


class Drawing:
    """SVG elements in the order they are drawn."""

    def __init__(self):
        self.parts = []

    def add(self, element):
        self.parts.append(element)

    def line(self, points, colour="#222", width=2):
        path = " ".join(f"{x},{y}" for x, y in points)
        self.add(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="{width}"/>')

    def text(self, x, y, words, size=13, anchor="start", weight="normal", colour="#222"):
        words = words.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        self.add(
            f'<text x="{x}" y="{y}" font-size="{size}" text-anchor="{anchor}" '
            f'font-weight="{weight}" fill="{colour}">{words}</text>'
        )

    def box(self, x, y, width, height, fill, label, label_colour="#fff"):
        self.add(
            f'<rect x="{x}" y="{y}" width="{width}" height="{height}" rx="8" '
            f'fill="{fill}" stroke="#222" stroke-width="2"/>'
        )
        self.text(x + width / 2, y + 22, label, size=15, anchor="middle", weight="bold",
                  colour=label_colour)

    def dot(self, x, y):
        self.add(f'<circle cx="{x}" cy="{y}" r="3.5" fill="#222"/>')

    def ground(self, x, y):
        """A ground symbol hanging from (x, y)."""
        self.line([(x, y), (x, y + 10)])
        for step, half in enumerate((10, 6, 2)):
            self.line([(x - half, y + 10 + 4 * step), (x + half, y + 10 + 4 * step)])

    def net(self, x, y, name, colour="#c00"):
        """A supply named by a label above (x, y)."""
        self.line([(x, y), (x, y - 10)], colour)
        self.line([(x - 8, y - 10), (x + 8, y - 10)], colour)
        self.text(x, y - 15, name, size=12, anchor="middle", colour=colour)

    def resistor(self, x, y, label, vertical=False, arrows=False):
        """A resistor centred on (x, y), 36 long; arrows mark a light-dependent one."""
        if vertical:
            self.add(f'<rect x="{x - 7}" y="{y - 18}" width="14" height="36" fill="#fff" '
                     f'stroke="#222" stroke-width="2"/>')
            self.text(x + 12, y + 4, label, size=12)
        else:
            self.add(f'<rect x="{x - 18}" y="{y - 7}" width="36" height="14" fill="#fff" '
                     f'stroke="#222" stroke-width="2"/>')
            self.text(x, y - 12, label, size=12, anchor="middle")
        if arrows:
            for offset in (-6, 6):
                self.line([(x - 30, y + offset - 12), (x - 12, y + offset - 2)], width=1.5)
                self.line([(x - 12, y + offset - 2), (x - 18, y + offset - 3)], width=1.5)
                self.line([(x - 12, y + offset - 2), (x - 14, y + offset - 8)], width=1.5)

    def switch(self, x, y, label):
        """A push switch from (x, y) to (x + 40, y)."""
        self.dot(x, y)
        self.dot(x + 40, y)
        self.line([(x, y), (x + 36, y - 14)])
        self.line([(x + 18, y - 7), (x + 18, y - 20), (x + 10, y - 20)], width=1.5)
        self.text(x + 20, y - 26, label, size=12, anchor="middle")

    def circle_part(self, x, y, radius, symbol, label, fill="#fff"):
        self.add(f'<circle cx="{x}" cy="{y}" r="{radius}" fill="{fill}" stroke="#222" '
                 f'stroke-width="2"/>')
        self.text(x, y + 5, symbol, size=14, anchor="middle", weight="bold")
        self.text(x, y + radius + 16, label, size=12, anchor="middle")

    def svg(self, width, height):
        head = (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans, sans-serif">\n'
            f'<rect width="{width}" height="{height}" fill="#fff"/>\n'
        )
        return head + "\n".join(self.parts) + "\n</svg>\n"


def draw(pins):
    d = Drawing()
    uno_x, uno_right = 40, 250
    pin_x = uno_right + 60

    # The Uno's pins in the order the picture needs them, each on its own row.
    rows = [
        ("FinishTouch", 70), ("SpareTouch", 62), ("Buzzer", 62), ("Lamp", 100),
        ("RightEnable", 120), ("RightForward", 34), ("RightBackward", 34),
        ("LeftForward", 34), ("LeftBackward", 34), ("LeftEnable", 34), ("LightSensor", 110),
    ]
    y = 90
    row_y = {}
    for name, gap in rows:
        y += gap
        row_y[name] = y
    five_volt_y = y + 80
    ground_y = five_volt_y + 40
    uno_top, uno_bottom = 110, ground_y + 40

    d.box(uno_x, uno_top, uno_right - uno_x, uno_bottom - uno_top, "#1f6f8b", "Arduino Uno")
    d.text(uno_x + 14, uno_top + 48, "USB to the computer:", size=12, colour="#fff")
    d.text(uno_x + 14, uno_top + 64, "power and serial line,", size=12, colour="#fff")
    d.text(uno_x + 14, uno_top + 80, "115200 baud", size=12, colour="#fff")

    def uno_pin(y_row, label):
        d.text(uno_right - 10, y_row + 5, label, size=13, anchor="end", weight="bold",
               colour="#fff")
        d.line([(uno_right, y_row), (pin_x, y_row)])
        d.dot(uno_right, y_row)

    for name, _ in rows:
        uno_pin(row_y[name], pin_label(pins[name]))
    uno_pin(five_volt_y, "5V")
    uno_pin(ground_y, "GND")
    d.net(pin_x, five_volt_y, "+5V")
    d.ground(pin_x, ground_y)

    # Touch switches to ground; the firmware switches the pull-ups on.
    for name, label in (("FinishTouch", "finish switch (input 2)"),
                        ("SpareTouch", "spare switch (input 0)")):
        y_row = row_y[name]
        d.line([(pin_x, y_row), (pin_x + 80, y_row)])
        d.switch(pin_x + 80, y_row, label)
        d.line([(pin_x + 120, y_row), (pin_x + 160, y_row)])
        d.ground(pin_x + 160, y_row)

    # Buzzer: a passive piezo, driven with tones.
    y_row = row_y["Buzzer"]
    d.line([(pin_x, y_row), (pin_x + 182, y_row)])
    d.resistor(pin_x + 60, y_row, "100 Ω")
    d.circle_part(pin_x + 200, y_row, 18, "♪", "buzzer")
    d.line([(pin_x + 218, y_row), (pin_x + 250, y_row)])
    d.ground(pin_x + 250, y_row)

    # Lamp: an NPN transistor switches it from the battery.
    y_row = row_y["Lamp"]
    base_x = pin_x + 150
    d.line([(pin_x, y_row), (base_x, y_row)])
    d.resistor(pin_x + 60, y_row, "1 kΩ")
    d.add(f'<circle cx="{base_x + 14}" cy="{y_row}" r="20" fill="#fff" stroke="#222" '
          f'stroke-width="2"/>')
    d.line([(base_x + 4, y_row - 12), (base_x + 4, y_row + 12)], width=3)
    d.line([(base_x + 4, y_row - 5), (base_x + 24, y_row - 18), (base_x + 24, y_row - 34)])
    d.line([(base_x + 4, y_row + 5), (base_x + 24, y_row + 18), (base_x + 24, y_row + 30)])
    d.line([(base_x + 24, y_row + 18), (base_x + 16, y_row + 17)], width=1.5)
    d.text(base_x + 40, y_row + 22, "NPN, e.g. BC337", size=12)
    d.ground(base_x + 24, y_row + 30)
    lamp_x = base_x + 90
    d.line([(base_x + 24, y_row - 34), (lamp_x - 16, y_row - 34)])
    d.circle_part(lamp_x, y_row - 34, 16, "✕", "")
    d.text(lamp_x + 22, y_row - 8, "lamp (output C)", size=12)
    d.line([(lamp_x + 16, y_row - 34), (lamp_x + 60, y_row - 34)], "#c00")
    d.net(lamp_x + 60, y_row - 34, "+battery")

    # The H-bridge: six control inputs from the Uno, two motors, the battery.
    bridge_x, bridge_right = pin_x + 300, pin_x + 470
    bridge_top = row_y["RightEnable"] - 50
    bridge_bottom = row_y["LeftEnable"] + 40
    d.box(bridge_x, bridge_top, bridge_right - bridge_x, bridge_bottom - bridge_top, "#b03a2e",
          "L298N")
    d.text(bridge_x + 85, bridge_top + 40, "ENA, ENB jumpers off", size=11, anchor="middle",
           colour="#fff")
    for name in ("RightEnable", "RightForward", "RightBackward", "LeftForward", "LeftBackward",
                 "LeftEnable"):
        y_row = row_y[name]
        d.line([(pin_x, y_row), (bridge_x, y_row)])
        d.text(bridge_x + 10, y_row + 5, ROLES[name][0], size=13, weight="bold", colour="#fff")

    # A 10 kΩ pull-down on each enable, above ENA and below ENB, where no
    # other line runs.
    for name, rise in (("RightEnable", -40), ("LeftEnable", 30)):
        y_row = row_y[name]
        tap_x = pin_x + 200
        d.dot(tap_x, y_row)
        d.line([(tap_x, y_row), (tap_x, y_row + rise), (tap_x + 72, y_row + rise)])
        d.resistor(tap_x + 36, y_row + rise, "10 kΩ")
        d.ground(tap_x + 72, y_row + rise)

    def motor(y_mid, label):
        motor_x = bridge_right + 110
        for offset in (-14, 14):
            d.line([(bridge_right, y_mid + offset), (motor_x - 26, y_mid + offset)])
        d.circle_part(motor_x, y_mid, 26, "M", label)

    motor((row_y["RightEnable"] + row_y["RightBackward"]) / 2, "motor A: right wheel")
    motor((row_y["LeftForward"] + row_y["LeftEnable"]) / 2, "motor B: left wheel")
    d.text(bridge_right - 8, row_y["RightEnable"] + 5, "OUT1/2", size=12, anchor="end",
           colour="#fff")
    d.text(bridge_right - 8, row_y["LeftEnable"] + 5, "OUT3/4", size=12, anchor="end",
           colour="#fff")

    # Battery to the bridge's motor supply; its minus to every ground.
    battery_x = bridge_right + 60
    battery_y = bridge_bottom + 60
    d.line([(bridge_x + 40, bridge_bottom), (bridge_x + 40, battery_y), (battery_x, battery_y)],
           "#c00")
    d.text(bridge_x + 46, bridge_bottom + 16, "+12V (VS)", size=12)
    d.dot(bridge_x + 110, battery_y)
    d.net(bridge_x + 110, battery_y, "+battery")
    d.line([(bridge_x + 150, bridge_bottom), (bridge_x + 150, bridge_bottom + 24)])
    d.text(bridge_x + 156, bridge_bottom + 16, "GND", size=12)
    d.ground(bridge_x + 150, bridge_bottom + 24)
    d.add(f'<rect x="{battery_x}" y="{battery_y - 22}" width="150" height="44" rx="6" '
          f'fill="#f4d03f" stroke="#222" stroke-width="2"/>')
    d.text(battery_x + 75, battery_y - 3, "battery 7–9 V", size=13, anchor="middle",
           weight="bold")
    d.text(battery_x + 75, battery_y + 14, "(6 × AA)", size=12, anchor="middle")
    d.text(battery_x + 6, battery_y + 5, "+", size=15, colour="#c00", weight="bold")
    d.text(battery_x + 144, battery_y + 5, "−", size=15, anchor="end", weight="bold")
    d.line([(battery_x + 150, battery_y), (battery_x + 175, battery_y)])
    d.ground(battery_x + 175, battery_y)

    # Light sensor: a light-dependent resistor from +5V, 10 kΩ to ground.
    y_row = row_y["LightSensor"]
    node_x = pin_x + 120
    d.line([(pin_x, y_row), (node_x, y_row)])
    d.dot(node_x, y_row)
    d.line([(node_x, y_row), (node_x, y_row - 22)])
    d.resistor(node_x, y_row - 40, "LDR", vertical=True, arrows=True)
    d.net(node_x, y_row - 58, "+5V")
    d.line([(node_x, y_row), (node_x, y_row + 22)])
    d.resistor(node_x, y_row + 40, "10 kΩ", vertical=True)
    d.ground(node_x, y_row + 58)
    d.text(node_x + 50, y_row - 36, "light sensor (input 1):", size=12)
    d.text(node_x + 50, y_row - 20, "brighter = higher reading", size=12)

    height = uno_bottom + 90
    d.text(40, 40, "Stiromat brick: wiring", size=20, weight="bold")
    d.text(40, 64, f"Pins as in firmware/brick/BrickPins.h. Every ground symbol is one "
                   f"connection: Uno GND, L298N GND and battery minus.", size=13)
    d.text(40, height - 46, "The Uno takes its power from USB. Leave the L298N's 5V pin "
                            "unconnected to the Uno.", size=12)
    d.text(40, height - 28, "The 10 kΩ resistors from ENA and ENB to GND hold the wheels still "
                            "whenever the Uno's pins float: at power-up, in the bootloader and "
                            "after its watchdog.", size=12)
    return d.svg(1060, height)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--png", action="store_true", help="also render docs/wiring.png")
    parser.add_argument("--table", action="store_true", help="print the pin table as Markdown")
    arguments = parser.parse_args()

    pins = read_pins(PINS_HEADER)
    if arguments.table:
        print(markdown_table(pins))
        return
    SVG.write_text(draw(pins), encoding="utf-8")
    print(f"draw-wiring: wrote {SVG.relative_to(ROOT)}")
    if arguments.png:
        if shutil.which("rsvg-convert") is None:
            sys.exit("draw-wiring: rsvg-convert is missing (Debian package librsvg2-bin)")
        subprocess.run(["rsvg-convert", "-o", str(PNG), str(SVG)], check=True)
        print(f"draw-wiring: wrote {PNG.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
