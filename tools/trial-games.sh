#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An event tried as an organiser would, with the games themselves: a broker
# made by event-broker.sh on a small hall network, speaking TLS as it does
# there, and three stations, each a computer of its own (a network
# namespace with its own virtual screen):
# hall-1 and hall-2 play on the built-in simulator, hall-3 on brick-sim.
# A player on each types a name and address, presses Start and holds the
# stick forward along a straight course until the finish, again and again
# (xdotool's keys and clicks). stiromat-scoreboard shows the board on a
# projector (a screen of its own) and serves the page that a phone opens
# (headless Chromium at a phone's size). Midway the broker is restarted
# once and hall-3's network cable is pulled for a minute. At the end the
# tool says whether every run taken is on the page exactly once, whether
# the merged export has every row and no address, and leaves screenshots.
# Needs root (for the hall network), xdotool, Xvfb, mosquitto and chromium.
set -euo pipefail

usage() {
    echo "Usage: trial-games.sh [--build DIR] [--phase SECONDS] [--pull SECONDS] [--keep DIR]"
    echo "  --build DIR      the build folder (default build/default)"
    echo "  --phase SECONDS  play this long before and after each event (default 60)"
    echo "  --pull SECONDS   how long hall-3's network is away (default 60)"
    echo "  --keep DIR       leave the records, exports and screenshots in DIR"
}

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$source_dir/build/default
phase=60
pull=60
keep=
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$(cd "${2:?--build needs DIR}" && pwd); shift 2 ;;
    --phase) phase=${2:?--phase needs SECONDS}; shift 2 ;;
    --pull) pull=${2:?--pull needs SECONDS}; shift 2 ;;
    --keep) keep=${2:?--keep needs DIR}; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
    esac
done
[ "$(id -u)" -eq 0 ] || { echo "trial-games.sh: the hall network needs root" >&2; exit 1; }
game=$build/src/app/stiromat
brick_sim=$build/src/brick-sim/brick-sim
board_program=$build/src/scoreboard/stiromat-scoreboard
for program in "$game" "$brick_sim" "$board_program"; do
    [ -x "$program" ] || { echo "trial-games.sh: $program is missing; build first" >&2; exit 1; }
done
for tool in xdotool Xvfb xwd convert mosquitto chromium python3; do
    command -v "$tool" >/dev/null ||
        { echo "trial-games.sh: $tool is missing (apt-get install xdotool xvfb x11-apps imagemagick mosquitto chromium)" >&2; exit 1; }
done
course=$source_dir/tests/courses/straight
stations=(hall-1 hall-2 hall-3)
if ip link show trial-lan >/dev/null 2>&1 || ip netns list | grep -q '^trial-hall-'; then
    echo "trial-games.sh: another trial's hall network is up (trial-lan, trial-hall-*)" >&2
    exit 1
fi
source "$source_dir/tools/trial-common.sh"

folder=$(mktemp -d)
pids=()
broker_pid=
finish() {
    touch "$folder/stop"
    # The players and games before their screens, the broker last.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    [ -z "$broker_pid" ] || kill "$broker_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    for station in "${stations[@]}"; do
        ip netns del "trial-$station" 2>/dev/null || true
        ip link del "t-$station" 2>/dev/null || true
    done
    ip link del trial-lan 2>/dev/null || true
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        cp -r "$folder"/. "$keep"/
    fi
    rm -rf "$folder"
}
trap finish EXIT

# The hall: a bridge for the broker's computer, each station behind a cable
# (a veth pair) in a namespace of its own.
hub=10.77.0.1
ip link add trial-lan type bridge
ip addr add "$hub/24" dev trial-lan
ip link set trial-lan up
address=10
declare -A station_ip
for station in "${stations[@]}"; do
    address=$((address + 1))
    station_ip[$station]=10.77.0.$address
    ip netns add "trial-$station"
    ip link add "t-$station" type veth peer name eth0 netns "trial-$station"
    ip link set "t-$station" master trial-lan up
    ip netns exec "trial-$station" ip addr add "10.77.0.$address/24" dev eth0
    ip netns exec "trial-$station" ip link set eth0 up
    ip netns exec "trial-$station" ip link set lo up
done
pull_cable() { ip link set "t-$1" down; }
plug_cable() { ip link set "t-$1" up; }

# On the hall's network the broker speaks TLS, as event-broker.sh sets it
# up there: every client holds its certificate authority.
port=8883
"$source_dir/tools/event-broker.sh" --listen "$hub:$port" "$folder/broker" trial \
    "${stations[@]}" >/dev/null
authority=$folder/broker/ca.crt

# A virtual screen of its own for NAME; its display goes to screen[NAME].
declare -A screen
new_screen() { # NAME WIDTHxHEIGHT
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${2}x24" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    local number
    read -r -t 30 -u "$fd" number || { echo "trial-games.sh: Xvfb did not start" >&2; exit 1; }
    exec {fd}<&-
    screen[$1]=:$number
}

window() { # DISPLAY TITLE: the shown window with exactly this title
    { DISPLAY=$1 xdotool search --onlyvisible --name "^$2\$" 2>/dev/null || true; } | head -n 1
}
wait_window() { # DISPLAY TITLE
    local id=
    for _ in $(seq 100); do
        id=$(window "$1" "$2")
        [ -n "$id" ] && break
        sleep 0.2
    done
    echo "$id"
}
geometry() { # DISPLAY WINDOW: X Y WIDTH HEIGHT
    DISPLAY=$1 xdotool getwindowgeometry --shell "$2" |
        awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ { printf "%s ", $2 } END { print "" }'
}
runs_in() { # RECORD [sent]: its runs, or those acknowledged by the broker
    python3 - "$1" "${2:-}" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True, timeout=5)
    where = " where sent is not null" if sys.argv[2] else ""
    print(db.execute("select count(*) from runs" + where).fetchone()[0])
except sqlite3.Error:
    print(0)
PY
}
run_ids() { # RECORD: its run ids, one a line, sorted
    python3 - "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True, timeout=5)
for (run_id,) in sorted(db.execute("select run_id from runs")):
    print(run_id)
PY
}

# One station's player, until the stop file is there: a name and address,
# Start, the stick forward until the run is in the record, the box closed,
# the model back at the start.
play() { # STATION STICK-WINDOW-TITLE COURSE-WINDOW-TITLE
    local station=$1 d=${screen[$1]} record=$folder/$1.stiromat
    local main stick course box n=0 before x y place
    main=$(wait_window "$d" Stiromat-Orn)
    stick=$(wait_window "$d" "$2")
    course=$(wait_window "$d" "$3")
    # The game moves its windows where they go just after showing them.
    place=$(geometry "$d" "$main")
    sleep 1
    until [ "$(geometry "$d" "$main")" = "$place" ]; do
        place=$(geometry "$d" "$main")
        sleep 1
    done
    read -r x y _ < <(echo "$place")
    while [ ! -e "$folder/stop" ]; do
        n=$((n + 1))
        before=$(runs_in "$record")
        # The fields and the Start button where the window's design puts them.
        DISPLAY=$d xdotool mousemove $((x + 432)) $((y + 268)) click 1 key ctrl+a type "$station player $n"
        DISPLAY=$d xdotool mousemove $((x + 432)) $((y + 300)) click 1 key ctrl+a type "Dorpsstraat $n"
        DISPLAY=$d xdotool mousemove $((x + 432)) $((y + 332)) click 1 key ctrl+a type "1234 AB Ergens"
        DISPLAY=$d xdotool mousemove $((x + 128)) $((y + 276)) click 1
        sleep 0.3
        # A click in the middle gives the stick's window the keys and leaves
        # the stick where it is.
        local sx sy sw sh
        read -r sx sy sw sh < <(geometry "$d" "$stick")
        DISPLAY=$d xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2)) click 1 keydown Up
        deadline=$(($(now) + 60000))
        until [ "$(runs_in "$record")" -gt "$before" ] || [ "$(now)" -gt "$deadline" ]; do
            sleep 0.2
        done
        DISPLAY=$d xdotool keyup Up
        for _ in $(seq 15); do
            box=$(window "$d" Stiromat)
            [ -n "$box" ] && break
            sleep 0.2
        done
        if [ -n "$box" ]; then
            local bx by bw bh
            read -r bx by bw bh < <(geometry "$d" "$box")
            DISPLAY=$d xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) key Return
        fi
        local cx cy cw ch
        read -r cx cy cw ch < <(geometry "$d" "$course")
        DISPLAY=$d xdotool mousemove $((cx + cw - 60)) $((cy + ch - 22)) click 1
        sleep 0.5
    done
}

start_broker "$hub" "$port"
say "broker on $hub:$port, stations at ${station_ip[*]}"
new_screen projector 1920x1080
DISPLAY=${screen[projector]} STIROMAT_BROKER_PASSWORD=$(password scoreboard) "$board_program" \
    --broker "mqtts://scoreboard@$hub:$port" --broker-ca "$authority" --event-name trial \
    --event "$folder/board.stiromat" --http 127.0.0.1:0 >"$folder/board.out" \
    2>>"$folder/board.log" &
board_pid=$!
pids+=("$board_pid")
wait_for_page "$board_pid" "$folder/board.out"
say "scoreboard on the projector, its page on $url"

# Run in the background: the process started in its place is the command
# itself, so that its pid is the one to end.
in_station() { # STATION COMMAND...: on that station's computer and screen
    local station=$1
    shift
    exec ip netns exec "trial-$station" env DISPLAY="${screen[$station]}" "$@"
}
station_game() { # STATION [VARIABLE=VALUE...]
    local station=$1
    shift
    STIROMAT_BROKER_PASSWORD=$(password "$station") in_station "$station" "$@" "$game" \
        --course "$course" --event "$folder/$station.stiromat" --station "$station" \
        --broker "mqtts://$station@$hub:$port" --broker-ca "$authority" --event-name trial \
        >>"$folder/$station.log" 2>&1 &
    pids+=($!)
}
for station in "${stations[@]}"; do new_screen "$station" 1920x1080; done
station_game hall-1 TARN_PORT=sim
station_game hall-2 TARN_PORT=sim
in_station hall-3 "$brick_sim" --listen 127.0.0.1:5055 --course "$course" \
    >>"$folder/brick-sim.log" 2>&1 &
pids+=($!)
brick_course=$(wait_window "${screen[hall-3]}" "Stiromat-Orn course")
DISPLAY=${screen[hall-3]} xdotool windowmove "$brick_course" 1300 700
station_game hall-3 TARN_PORT=tcp:127.0.0.1:5055
players=()
play hall-1 "Stiromat-Orn course" "Stiromat-Orn course" 2>>"$folder/hall-1.play.log" &
players+=($!)
play hall-2 "Stiromat-Orn course" "Stiromat-Orn course" 2>>"$folder/hall-2.play.log" &
players+=($!)
play hall-3 "Stiromat-Orn stick" "Stiromat-Orn course" 2>>"$folder/hall-3.play.log" &
players+=($!)
pids+=("${players[@]}")

taken() {
    local total=0
    for station in "${stations[@]}"; do
        total=$((total + $(runs_in "$folder/$station.stiromat")))
    done
    echo "$total"
}
say "three players play"
sleep "$phase"
say "taken: $(taken); page: $(page)"
say "the broker is restarted"
kill "$broker_pid"
wait "$broker_pid" || true
start_broker "$hub" "$port"
sleep "$phase"
say "taken: $(taken); page: $(page)"
say "hall-3's network cable is pulled for $pull s"
pull_cable hall-3
sleep "$pull"
say "taken: $(taken); page: $(page)"
plug_cable hall-3
say "hall-3's cable is back"
sleep "$phase"

say "the players finish the run they are in and stop"
touch "$folder/stop"
wait "${players[@]}" || true
stopped=$(now)
total=$(taken)
until [ "$(page_runs)" -ge "$total" ] || [ $(($(now) - stopped)) -gt 180000 ]; do
    sleep 0.5
done
shown=$(page_runs)
say "taken: $total runs; the page after $(($(now) - stopped)) ms: $(page)"
for station in "${stations[@]}"; do
    say "$station: $(runs_in "$folder/$station.stiromat") runs, $(runs_in "$folder/$station.stiromat" sent) acknowledged"
done
DISPLAY=${screen[projector]} xwd -root -silent | convert xwd:- "$folder/projector.png"
timeout 60 chromium --headless --no-sandbox --hide-scrollbars --window-size=390,844 \
    --virtual-time-budget=4000 --screenshot="$folder/phone.png" "$url/" >/dev/null 2>&1 || true
for station in "${stations[@]}"; do
    DISPLAY=${screen[$station]} xwd -root -silent | convert xwd:- "$folder/$station.png"
done

kill "$board_pid"
wait "$board_pid" 2>/dev/null || true
"$board_program" --event "$folder/board.stiromat" --export-csv "$folder/all.csv" >/dev/null
for station in "${stations[@]}"; do run_ids "$folder/$station.stiromat"; done | sort >"$folder/taken.ids"
tail -n +2 "$folder/all.csv" | awk -F';' '{ print $NF }' | tr -d '\r"' | sort >"$folder/merged.ids"
merged=$(wc -l <"$folder/merged.ids")
twice=$(uniq -d "$folder/merged.ids" | wc -l)
addresses=$(grep -c -e "Dorpsstraat" -e "1234 AB" "$folder/all.csv" || true)
say "merged export: $merged rows, $twice run ids twice, $addresses with an address"
if [ "$shown" -eq "$total" ] && cmp -s "$folder/taken.ids" "$folder/merged.ids" &&
    [ "$addresses" -eq 0 ]; then
    say "every run is on the board exactly once"
else
    say "RUNS ARE MISSING OR TWICE"
    diff "$folder/taken.ids" "$folder/merged.ids" | head -n 20 || true
    exit 1
fi
