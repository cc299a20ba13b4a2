# SPDX-License-Identifier: GPL-3.0-or-later
# What an event's, a station's and a broker user's name may hold: the one
# rule, sourced by event-broker.sh and read by the build into the programs
# (src/stations/NameRule.cpp), so that every name a game or a scoreboard
# takes is one the broker's script can make a user and a topic of. A name
# holds 1 to STIROMAT_NAME_LONGEST of the characters of the bracket
# expression STIROMAT_NAME_CHARACTERS (ASCII only: a broker user, an ACL
# line and a topic level alike); the longest is a host name's, since the
# host name is a station's name by default. The board's own user is
# STIROMAT_BOARD_USER, which no station may take. What the programs and the
# script say of a refused name describes these characters: change those
# texts with them.
STIROMAT_NAME_CHARACTERS='A-Za-z0-9._-'
STIROMAT_NAME_LONGEST=64
STIROMAT_BOARD_USER='scoreboard'
