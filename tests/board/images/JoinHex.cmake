# SPDX-License-Identifier: GPL-3.0-or-later
# Joins Intel HEX files into one image, as a chip holds a sketch and a
# bootloader side by side: cmake -D OUTPUT=joined.hex -D INPUTS=a.hex|b.hex
# -P JoinHex.cmake. Only the last end-of-file record is kept.
string(REPLACE "|" ";" inputs "${INPUTS}")
set(joined "")
foreach(input ${inputs})
  file(STRINGS ${input} records NO_HEX_CONVERSION)
  foreach(record ${records})
    string(STRIP "${record}" record)
    if(NOT record STREQUAL "" AND NOT record STREQUAL ":00000001FF")
      string(APPEND joined "${record}\n")
    endif()
  endforeach()
endforeach()
string(APPEND joined ":00000001FF\n")
file(WRITE ${OUTPUT} "${joined}")
