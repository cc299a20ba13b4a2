#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An event tried as an organiser would, on this one computer: a broker made
# by event-broker.sh on a free loopback port, three stations finishing a
# run every EVERY milliseconds (the test station of the build: the game's
# record and publisher without its window), and stiromat-scoreboard with
# its page and merged record. Midway the broker is restarted once and one
# station is frozen for a minute, as if its network were pulled. At the end
# the stations stop finishing and send what they still hold; the tool then
# says whether every run is on the page exactly once, whether the merged
# export has every row and no address, and how long each step took.
set -euo pipefail

usage() {
    echo "Usage: trial-event.sh [--build DIR] [--every MS] [--pull SECONDS]"
    echo "  --build DIR     the build folder (default build/default)"
    echo "  --every MS      each station finishes a run this often (default 500)"
    echo "  --pull SECONDS  how long one station's network is away (default 60)"
}

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$source_dir/build/default
every=500
pull=60
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$(cd "${2:?--build needs DIR}" && pwd); shift 2 ;;
    --every) every=${2:?--every needs MS}; shift 2 ;;
    --pull) pull=${2:?--pull needs SECONDS}; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
    esac
done
station_program=$build/tests/stations/stiromat_test_station
board_program=$build/src/scoreboard/stiromat-scoreboard
for program in "$station_program" "$board_program"; do
    [ -x "$program" ] || { echo "trial-event.sh: $program is missing; build first" >&2; exit 1; }
done

folder=$(mktemp -d)
pids=()
broker_pid=
finish() {
    for pid in "${pids[@]}" $broker_pid; do
        kill -CONT "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$folder"
}
trap finish EXIT

source "$source_dir/tools/trial-common.sh"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$source_dir/tools/event-broker.sh" --listen "127.0.0.1:$port" "$folder/broker" trial \
    hall-1 hall-2 hall-3 >/dev/null

declare -A station_pid
start_station() { # NAME [EVERY]
    STIROMAT_BROKER_PASSWORD=$(password "$1") "$station_program" "$folder/$1.stiromat" \
        "mqtt://$1@127.0.0.1:$port" trial "$1" ${2:+"$2"} >/dev/null &
    station_pid[$1]=$!
    pids+=($!)
}

# Rows of a CSV export, without its header line.
rows() { echo $(($(wc -l <"$1") - 1)); }
export_of() { "$board_program" --event "$1" --export-csv "$2" >/dev/null; }

start_broker 127.0.0.1 "$port"
say "broker on 127.0.0.1:$port"
STIROMAT_BROKER_PASSWORD=$(password scoreboard) "$board_program" --broker \
    "mqtt://scoreboard@127.0.0.1:$port" --event-name trial --event "$folder/board.stiromat" \
    --http 127.0.0.1:0 --headless >"$folder/board.out" 2>>"$folder/board.log" &
board_pid=$!
pids+=("$board_pid")
wait_for_page "$board_pid" "$folder/board.out"
say "scoreboard's page on $url"
for station in hall-1 hall-2 hall-3; do start_station "$station" "$every"; done
say "three stations finish a run every $every ms each"

sleep 30
say "page: $(page)"
say "the broker is restarted"
kill "$broker_pid"
wait "$broker_pid" || true
start_broker 127.0.0.1 "$port"
sleep 30
say "page: $(page)"
say "hall-3's network is pulled for $pull s"
kill -STOP "${station_pid[hall-3]}"
sleep "$pull"
say "page: $(page)"
kill -CONT "${station_pid[hall-3]}"
say "hall-3's network is back"
sleep 30

say "the stations stop finishing and send what they hold"
for station in hall-1 hall-2 hall-3; do
    kill "${station_pid[$station]}"
    wait "${station_pid[$station]}" 2>/dev/null || true
done
stopped=$(now)
total=0
for station in hall-1 hall-2 hall-3; do
    export_of "$folder/$station.stiromat" "$folder/$station.csv"
    total=$((total + $(rows "$folder/$station.csv")))
    start_station "$station"
done
until [ "$(page_runs)" -ge "$total" ] || [ $(($(now) - stopped)) -gt 120000 ]; do
    sleep 0.2
done
shown=$(page_runs)
say "every station's record: $total runs; the page after $(($(now) - stopped)) ms: $(page)"
kill "$board_pid"
wait "$board_pid" 2>/dev/null || true
export_of "$folder/board.stiromat" "$folder/all.csv"
merged=$(rows "$folder/all.csv")
distinct=$(tail -n +2 "$folder/all.csv" | awk -F';' '{ print $NF }' | sort -u | wc -l)
addresses=$(grep -c "1234 AB" "$folder/all.csv" || true)
say "merged export: $merged rows, $distinct distinct run ids, $addresses with an address"
if [ "$shown" -eq "$total" ] && [ "$merged" -eq "$total" ] &&
    [ "$distinct" -eq "$total" ] && [ "$addresses" -eq 0 ]; then
    say "every run is on the board exactly once"
else
    say "RUNS ARE MISSING OR TWICE"
    exit 1
fi
