#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the brick firmware and uploads it to an Arduino Uno on a serial device:
#
#   tools/upload-brick.sh /dev/ttyACM0
#
# It builds the target brick_firmware in the project's default build folder (build/default),
# configuring that folder first when it is missing, and writes brick.hex to the board with
# avrdude through the Uno's bootloader. UPLOAD_BAUD overrides the bootloader's baud rate
# (115200 for an Uno; some older boards and clones want 57600); STIROMAT_BUILD_DIR names
# another, already configured, build folder.
set -euo pipefail

usage="usage: tools/upload-brick.sh DEVICE   (for example /dev/ttyACM0)"
if [[ $# -ne 1 || -z $1 || $1 == -h || $1 == --help ]]; then
  echo "$usage" >&2
  exit 2
fi
device=$1
baud=${UPLOAD_BAUD:-115200}

if [[ ! -e $device ]]; then
  echo "upload-brick: no device $device; is the Uno plugged in?" >&2
  shopt -s nullglob
  found=(/dev/ttyACM* /dev/ttyUSB*)
  if ((${#found[@]} > 0)); then
    echo "Serial devices present now: ${found[*]}" >&2
  else
    echo "No serial devices (/dev/ttyACM*, /dev/ttyUSB*) present now." >&2
  fi
  exit 1
fi
if [[ ! -c $device ]]; then
  echo "upload-brick: $device is not a serial device" >&2
  exit 1
fi
if [[ ! -r $device || ! -w $device ]]; then
  echo "upload-brick: no permission to use $device; add yourself to its group," \
    "for example: sudo adduser ${USER:-$(id -un)} $(stat -c %G "$device"), then log in again" >&2
  exit 1
fi
if ! command -v avrdude >/dev/null; then
  echo "upload-brick: avrdude is missing; install it with: sudo apt install avrdude" >&2
  exit 1
fi
if ! command -v avr-g++ >/dev/null || [[ ! -d /usr/share/arduino/hardware/arduino/avr ]]; then
  echo "upload-brick: the AVR compiler or the Arduino core is missing; install them with:" \
    "sudo apt install gcc-avr binutils-avr avr-libc arduino-core-avr" >&2
  exit 1
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${STIROMAT_BUILD_DIR:-$root/build/default}
if [[ ! -f $build/CMakeCache.txt ]]; then
  if [[ -n ${STIROMAT_BUILD_DIR:-} ]]; then
    echo "upload-brick: $build is no configured build folder" >&2
    exit 1
  fi
  echo "== configuring $build"
  (cd "$root" && cmake --preset default)
elif ! cmake --build "$build" --target help 2>/dev/null | grep -qw brick_firmware; then
  # Configured before the AVR compiler was there: look for it again.
  echo "== configuring $build again"
  cmake "$build"
fi
echo "== building the brick firmware"
cmake --build "$build" --target brick_firmware -j2
hex=$build/firmware/brick.hex
if [[ ! -f $hex ]]; then
  echo "upload-brick: the build made no $hex; is gcc-avr installed? (see the configure output)" >&2
  exit 1
fi

echo "== uploading $hex to $device"
avrdude -p atmega328p -c arduino -P "$device" -b "$baud" -D -U "flash:w:$hex:i"
echo "== done: the brick answers on $device at 115200 baud"
