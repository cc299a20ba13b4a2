#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the trial scripts share, sourced by them: the time, a line of the
# trial's story, a user's broker password from event-broker.sh's
# credentials in $folder/broker, starting the broker, and what the
# scoreboard's page at $url says.

now() { echo $(($(date +%s%N) / 1000000)); }
say() { printf '%(%H:%M:%S)T %s\n' -1 "$*"; }
password() { awk -v user="$1" '$1 == user { print $2 }' "$folder/broker/credentials"; }

# Starts mosquitto on $folder/broker/mosquitto.conf and waits until it
# answers at HOST:PORT; sets broker_pid.
start_broker() { # HOST PORT
    mosquitto -c "$folder/broker/mosquitto.conf" 2>>"$folder/broker.log" &
    broker_pid=$!
    local deadline=$(($(now) + 30000))
    until python3 -c "import socket; socket.create_connection(('$1', $2), 1)" 2>/dev/null; do
        if ! kill -0 "$broker_pid" 2>/dev/null || [ "$(now)" -gt "$deadline" ]; then
            echo "the broker did not start; its log:" >&2
            cat "$folder/broker.log" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# Waits for the scoreboard (process PID, its standard output in FILE) to
# say where it serves its page; sets url.
wait_for_page() { # PID FILE
    local deadline=$(($(now) + 30000))
    until grep -q "Serving the board on" "$2" 2>/dev/null; do
        if ! kill -0 "$1" 2>/dev/null || [ "$(now)" -gt "$deadline" ]; then
            echo "the scoreboard did not start; its log:" >&2
            cat "$folder/board.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    url=$(sed -n 's/^Serving the board on \(.*\)\/$/\1/p' "$2")
}

# What the page says: runs, and each station as NAME:online|offline:RUNS.
page() {
    python3 - "$url" <<'PY'
import json, sys, urllib.request
board = json.load(urllib.request.urlopen(sys.argv[1] + "/scores.json", timeout=5))
states = " ".join(f"{s['name']}:{'online' if s['online'] else 'offline'}:{s['runs']}"
                  for s in board.get("stations", []))
print(board["runs"], states, "ignored:" + str(board.get("ignored", 0)))
PY
}
# The runs the page shows, or 0 while it cannot be read.
page_runs() { page 2>/dev/null | cut -d' ' -f1 || echo 0; }
