#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An event tried as an organiser would, with the games themselves and the
# troubles of a day: a broker made by event-broker.sh on a small hall
# network, speaking TLS as it does there, and three stations, each a
# computer of its own (a network namespace with its own virtual screen):
# hall-1 and hall-2 play on the built-in simulator, hall-3 on brick-sim. A
# player on each types a name and address, presses Start and holds the
# stick forward along a straight course until the finish, again and again
# (xdotool's keys and clicks). stiromat-scoreboard shows the board on a
# projector (a screen of its own), keeps the merged runs in a record of its
# own and serves the page that phones open (headless Chromium at a phone's
# size, on a computer of its own).
#
# The troubles, one after another: hall-1 was started with a wrong event
# name, so the broker refuses its runs, and the organiser, having read its
# status line, starts it again with the right one; a player at hall-1
# types a name of 200 characters; the broker is restarted; hall-3's cable
# is pulled ten times in a minute; hall-2's record is on a small disk that
# is full for a minute, and so is the board's; a phone holds 1,200 idle
# connections to the page while another phone opens it. At the end the
# tool says whether every finished run is in its station's record, on the
# board once and in the merged export once, whether any address reached
# the board's side, and whether each station in trouble said so on its
# status line (the lines it writes to standard error) while it lasted,
# and for how long. --keep DIR keeps the logs, records and screenshots of
# each moment of trouble. Needs root, xdotool, Xvfb, x11-apps,
# imagemagick, mosquitto and chromium.
set -euo pipefail

usage() {
    echo "Usage: trial-games.sh [--build DIR] [--phase SECONDS] [--trouble SECONDS] [--keep DIR]"
    echo "  --build DIR        the build folder (default build/default)"
    echo "  --phase SECONDS    play this long at the start, around the broker's restart and at the end (default 60)"
    echo "  --trouble SECONDS  how long each trouble lasts (default 60)"
    echo "  --keep DIR         leave the records, logs, exports and screenshots in DIR"
}

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$source_dir/build/default
phase=60
trouble=60
keep=
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$(cd "${2:?--build needs DIR}" && pwd); shift 2 ;;
    --phase) phase=${2:?--phase needs SECONDS}; shift 2 ;;
    --trouble) trouble=${2:?--trouble needs SECONDS}; shift 2 ;;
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
computers=("${stations[@]}" phone)
if ip link show trial-lan >/dev/null 2>&1 || ip netns list | grep -q '^trial-'; then
    echo "trial-games.sh: another trial's hall network is up (trial-lan, trial-*)" >&2
    exit 1
fi
source "$source_dir/tools/trial-common.sh"
# The checks read what the programs say in English.
export LANGUAGE='' LC_ALL=C.UTF-8

folder=$(mktemp -d)
shots=$folder/shots
mkdir "$shots"
pids=()
broker_pid=
finish() {
    touch "$folder/stop"
    # The players and games before their screens, the broker last.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    [ -z "$broker_pid" ] || kill "$broker_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    for computer in "${computers[@]}"; do
        ip netns del "trial-$computer" 2>/dev/null || true
        ip link del "t-$computer" 2>/dev/null || true
    done
    ip link del trial-lan 2>/dev/null || true
    for disk in "${disks[@]}"; do free_disk "$disk"; done
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        cp -r "$folder"/. "$keep"/
    fi
    drop_disks
    rm -rf "$folder"
}
trap finish EXIT

# The hall: a bridge for the broker's and the board's computer, each
# station and the phone behind a cable (a veth pair) in a namespace.
hub=10.77.0.1
ip link add trial-lan type bridge
ip addr add "$hub/24" dev trial-lan
ip link set trial-lan up
address=10
for computer in "${computers[@]}"; do
    address=$((address + 1))
    ip netns add "trial-$computer"
    ip link add "t-$computer" type veth peer name eth0 netns "trial-$computer"
    ip link set "t-$computer" master trial-lan up
    ip netns exec "trial-$computer" ip addr add "10.77.0.$address/24" dev eth0
    ip netns exec "trial-$computer" ip link set eth0 up
    ip netns exec "trial-$computer" ip link set lo up
done

# On the hall's network the broker speaks TLS, as event-broker.sh sets it
# up there: every client holds its certificate authority.
port=8883
"$source_dir/tools/event-broker.sh" --listen "$hub:$port" "$folder/broker" trial \
    "${stations[@]}" >/dev/null
authority=$folder/broker/ca.crt

# The records; hall-2's and the board's on small disks of their own.
declare -A record_of
for station in "${stations[@]}"; do record_of[$station]=$folder/$station.stiromat; done
small_disk "$folder/hall-2-disk" 16m
record_of[hall-2]=$folder/hall-2-disk/hall-2.stiromat
small_disk "$folder/board-disk" 16m
board_record=$folder/board-disk/board.stiromat

# How often the game said a run was not saved: a finish the record could
# not take, seen without the record.
not_saved() { grep -c 'Run not saved' "$folder/$1.log" 2>/dev/null || true; }
finished() { # STATION: the runs its players saw finish
    if [ -e "$folder/$1.finished" ]; then wc -l <"$folder/$1.finished"; else echo 0; fi
}
long_name() { # START: a name longer than any box takes
    local name="$1 "
    while [ ${#name} -lt 200 ]; do name+="Langenaamstraatje-"; done
    echo "${name:0:200}"
}

# One station's player, until the stop file (or the station's own) is
# there: a name and address, Start, the stick forward until the finish
# (the run in the record, or the game saying it could not save it), the
# box closed, the model back at the start. Between runs the player steps
# aside while hold.STATION is there, so that the organiser can read the
# status line, and types a very long name once when long-name.STATION is.
# Each finish is a line in STATION.finished.
play() { # STATION STICK-WINDOW-TITLE
    local station=$1 d=${screen[$1]} record=${record_of[$1]}
    local main stick course box n before refused name x y place
    main=$(wait_window "$d" Stiromat-Orn)
    stick=$(wait_window "$d" "$2")
    course=$(wait_window "$d" "Stiromat-Orn course")
    # The game moves its windows where they go just after showing them.
    place=$(geometry "$d" "$main")
    sleep 1
    until [ "$(geometry "$d" "$main")" = "$place" ]; do
        place=$(geometry "$d" "$main")
        sleep 1
    done
    read -r x y _ < <(echo "$place")
    while :; do
        while [ -e "$folder/hold.$station" ]; do
            touch "$folder/held.$station"
            sleep 0.2
        done
        rm -f "$folder/held.$station"
        [ ! -e "$folder/stop" ] && [ ! -e "$folder/stop.$station" ] || break
        echo >>"$folder/$station.tries"
        n=$(wc -l <"$folder/$station.tries")
        name="$station player $n"
        if [ -e "$folder/long-name.$station" ]; then
            name=$(long_name "$name")
            echo "$name" >"$folder/$station.long-name"
            rm "$folder/long-name.$station"
        fi
        # The fields and the Start button where the window's design puts them.
        DISPLAY=$d xdotool mousemove $((x + 432)) $((y + 268)) click 1 key ctrl+a type "$name"
        DISPLAY=$d xdotool mousemove $((x + 432)) $((y + 300)) click 1 key ctrl+a type "Dorpsstraat $n"
        DISPLAY=$d xdotool mousemove $((x + 432)) $((y + 332)) click 1 key ctrl+a type "1234 AB Ergens"
        DISPLAY=$d xdotool mousemove $((x + 128)) $((y + 276)) click 1
        sleep 0.3
        # Counted once the run is on: runs that waited are saved between
        # runs only, so what the record gains from now on is this finish.
        before=$(runs_in "$record")
        refused=$(not_saved "$station")
        # A click in the middle gives the stick's window the keys and leaves
        # the stick where it is.
        local sx sy sw sh
        read -r sx sy sw sh < <(geometry "$d" "$stick")
        DISPLAY=$d xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2)) click 1 keydown Up
        deadline=$(($(now) + 60000))
        until [ "$(runs_in "$record")" -gt "$before" ] || [ "$(not_saved "$station")" -gt "$refused" ]; do
            [ "$(now)" -lt "$deadline" ] || break
            sleep 0.2
        done
        DISPLAY=$d xdotool keyup Up
        if [ "$(now)" -lt "$deadline" ]; then
            echo "$(now) $n" >>"$folder/$station.finished"
        else
            say "$station: run $n did not finish within a minute" >&2
        fi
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
say "broker on $hub:$port"
# The board's page on the hall's network, for the phones; with the
# descriptors a desktop session gives a program.
new_screen projector 1920x1080
(
    ulimit -Sn 1024
    export DISPLAY=${screen[projector]} STIROMAT_BROKER_PASSWORD
    STIROMAT_BROKER_PASSWORD=$(password scoreboard)
    exec "$board_program" --broker "mqtts://scoreboard@$hub:$port" --broker-ca "$authority" \
        --event-name trial --event "$board_record" --http "$hub:0"
) >"$folder/board.out" 2> >(stamped >>"$folder/board.log") &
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
declare -A game_pid player_pid
station_game() { # STATION EVENT-NAME [VARIABLE=VALUE...]: what it says, stamped, in STATION.log
    local station=$1 event=$2
    shift 2
    STIROMAT_BROKER_PASSWORD=$(password "$station") in_station "$station" "$@" "$game" \
        --course "$course" --event "${record_of[$station]}" --station "$station" \
        --broker "mqtts://$station@$hub:$port" --broker-ca "$authority" --event-name "$event" \
        > >(stamped >>"$folder/$station.log") 2>&1 &
    game_pid[$station]=$!
    pids+=($!)
}
player() { # STATION STICK-WINDOW-TITLE
    play "$1" "$2" 2>>"$folder/$1.play.log" &
    player_pid[$1]=$!
    pids+=($!)
}
for station in "${stations[@]}"; do new_screen "$station" 1920x1080; done
station_game hall-1 trail TARN_PORT=sim
station_game hall-2 trial TARN_PORT=sim
in_station hall-3 "$brick_sim" --listen 127.0.0.1:5055 --course "$course" \
    >>"$folder/brick-sim.log" 2>&1 &
pids+=($!)
brick_course=$(wait_window "${screen[hall-3]}" "Stiromat-Orn course")
DISPLAY=${screen[hall-3]} xdotool windowmove "$brick_course" 1300 700
station_game hall-3 trial TARN_PORT=tcp:127.0.0.1:5055
started=$(now)
player hall-1 "Stiromat-Orn course"
player hall-2 "Stiromat-Orn course"
player hall-3 "Stiromat-Orn stick"

# The organiser walks up to STATION between two runs and reads its status
# line: the player steps aside while the screen goes to shots/NAME.png.
look_at() { # STATION NAME
    touch "$folder/hold.$1"
    for _ in $(seq 450); do
        [ -e "$folder/held.$1" ] && break
        sleep 0.2
    done
    sleep 2.5
    shoot "$1" "$shots/$2.png"
    rm -f "$folder/hold.$1"
}
on_board() { # STATION: its runs as the page counts them
    page 2>/dev/null | tr ' ' '\n' | awk -F: -v station="$1" '$1 == station { print $3 }' || true
}
wait_on_board() { # STATION RUNS: until the page counts them, within two minutes
    local deadline=$(($(now) + 120000))
    until [ "$(on_board "$1")" -ge "$2" ] 2>/dev/null || [ "$(now)" -gt "$deadline" ]; do sleep 0.5; done
}
progress() {
    say "finished: $(for s in "${stations[@]}"; do printf '%s %s, ' "$s" "$(finished "$s")"; done)page: $(page)"
}
# A new phone opens the page: how long /scores.json took and what the
# page showed, and when, go to phone.log, its screen to shots/NAME.png and
# its text to NAME.txt; says the runs the page showed.
phone_opens() { # NAME
    local began fetched shown
    began=$(now)
    fetched=$(ip netns exec trial-phone python3 -c "
import json, sys, urllib.request
print(json.load(urllib.request.urlopen(sys.argv[1] + '/scores.json', timeout=30))['runs'])" \
        "$url" 2>/dev/null || echo none)
    fetched="/scores.json $fetched runs in $(seconds "$began" "$(now)") s"
    shown=$(phone_page "$shots/$1.png" "$folder/$1.txt" ip netns exec trial-phone)
    echo "$1: $fetched; its page showed $shown" >>"$folder/phone.log"
    echo "${shown%% *}"
}

# The wrong event name: the broker refuses hall-1's runs. The organiser
# reads the status line, ends the game and starts it with the right name;
# the runs that waited in its record then go.
restart_with_right_event_name() {
    touch "$folder/stop.hall-1"
    wait "${player_pid[hall-1]}" || true
    sleep 2.5
    shoot hall-1 "$shots/hall-1-refused.png"
    kill "${game_pid[hall-1]}"
    wait "${game_pid[hall-1]}" || true
    rm "$folder/stop.hall-1"
    restarted=$(now)
    local waiting
    waiting=$(runs_in "${record_of[hall-1]}")
    say "hall-1 is started again with --event-name trial; $waiting runs wait in its record"
    station_game hall-1 trial TARN_PORT=sim
    player hall-1 "Stiromat-Orn course"
    wait_on_board hall-1 "$waiting"
    arrived=$(now)
    say "hall-1's $(on_board hall-1) runs are on the board $(seconds "$restarted" "$arrived") s after the restart"
}

# A name of 200 characters typed at hall-1, and the board showing its run
# as the latest.
type_long_name() {
    touch "$folder/long-name.hall-1"
    local deadline=$(($(now) + 90000)) runs
    until [ -e "$folder/hall-1.long-name" ] || [ "$(now)" -gt "$deadline" ]; do sleep 0.2; done
    runs=$(finished hall-1)
    until [ "$(finished hall-1)" -gt "$runs" ] || [ "$(now)" -gt "$deadline" ]; do sleep 0.2; done
    wait_on_board hall-1 "$(finished hall-1)"
    shoot projector "$shots/projector-long-name.png"
    phone_opens phone-long-name >/dev/null
}

restart_broker() {
    kill "$broker_pid"
    wait "$broker_pid" || true
    start_broker "$hub" "$port"
}

# A loose cable: hall-3's network goes away and comes back ten times in
# the time of one trouble, away two thirds of each tenth; at the end of
# each pull the board is asked whether it has the station offline.
pull_ten_times() { # STATION
    local away back
    away=$(awk -v t="$trouble" 'BEGIN { print t / 15 }')
    back=$(awk -v t="$trouble" 'BEGIN { print t / 30 }')
    pulled=$(now)
    offline=0
    for pull in $(seq 10); do
        ip link set "t-$1" down
        sleep "$away"
        ! page 2>/dev/null | grep -q "$1:offline" || offline=$((offline + 1))
        [ "$pull" -ne 5 ] || shoot projector "$shots/projector-$1-pulled.png"
        ip link set "t-$1" up
        sleep "$back"
    done
    plugged=$(now)
    look_at "$1" "$1-pulled"
}

# A disk full for the time of one trouble, what its owner shows kept
# halfway; says when it filled and when there was room again.
full_for_a_while() { # DISK STATION|projector NAME
    fill_disk "$1"
    local filled
    filled=$(now)
    sleep $((trouble / 2))
    if [ "$2" = projector ]; then shoot projector "$shots/$3.png"; else look_at "$2" "$3"; fi
    sleep "$(awk -v t="$((filled + trouble * 1000 - $(now)))" 'BEGIN { print (t > 0 ? t / 1000 : 0) }')"
    free_disk "$1"
    echo "$filled $(now)"
}

# A phone holds 1,200 idle connections to the page; five seconds in the
# board's descriptors are counted, ten seconds in a new phone opens it.
hammer_page() {
    hammered_runs=$(page_runs)
    idle_connections 1200 "$trouble" "$hub" "${url##*:}" ip netns exec trial-phone \
        >"$folder/hammer.log" &
    local hammer=$!
    pids+=("$hammer")
    sleep 5
    descriptors="$(find "/proc/$board_pid/fd" -mindepth 1 | wc -l) of $(awk '/open files/ { print $4 }' "/proc/$board_pid/limits")"
    sleep 5
    hammered_phone=$(phone_opens phone-hammered)
    shoot projector "$shots/projector-hammered.png"
    wait "$hammer" || true
    hammered_after=$(page_runs)
    say "$(cat "$folder/hammer.log"); $(tail -n 1 "$folder/phone.log")"
}

say "three players play; hall-1 was started with the event name trail"
sleep "$phase"
progress
restart_with_right_event_name
say "a player at hall-1 types a name of 200 characters"
type_long_name
say "the broker is restarted"
restart_broker
sleep $((phase / 2))
progress
say "hall-3's network cable is pulled ten times in $trouble s"
pull_ten_times hall-3
progress
say "hall-2's record disk is full for $trouble s"
read -r record_full record_room < <(full_for_a_while "$folder/hall-2-disk" hall-2 hall-2-record-full)
progress
say "the board's disk is full for $trouble s"
read -r board_full board_room < <(full_for_a_while "$folder/board-disk" projector projector-board-full)
progress
say "a phone holds 1,200 idle connections to the page for $trouble s"
hammer_page
progress
sleep "$phase"

say "the players finish the run they are in and stop"
touch "$folder/stop"
wait "${player_pid[@]}" || true
stopped=$(now)
total=0
for station in "${stations[@]}"; do total=$((total + $(runs_in "${record_of[$station]}"))); done
until [ "$(page_runs)" -ge "$total" ] || [ $(($(now) - stopped)) -gt 180000 ]; do sleep 0.5; done
shown=$(page_runs)
all_shown=$(($(now) - stopped))
python3 -c "import sys, urllib.request; sys.stdout.buffer.write(urllib.request.urlopen(sys.argv[1] + '/scores.json', timeout=10).read())" \
    "$url" >"$folder/scores.json"
final_phone=$(phone_opens phone)
shoot projector "$shots/projector.png"
for station in "${stations[@]}"; do shoot "$station" "$shots/$station.png"; done
kill "$board_pid"
wait "$board_pid" 2>/dev/null || true
"$board_program" --event "$board_record" --export-csv "$folder/all.csv" >/dev/null

faults=()
fault() { faults+=("$*"); say "NOT HELD: $*"; }

# Every finished run in its station's record, on the board once and in the
# merged export once; no address on the board's side, no name in a log.
check_runs() {
    local station in_record merged twice missing addresses logged long kept
    for station in "${stations[@]}"; do
        in_record=$(runs_in "${record_of[$station]}")
        say "$station: $(finished "$station") runs finished, $in_record in its record, $(runs_in "${record_of[$station]}" sent) acknowledged by the broker"
        [ "$(finished "$station")" -eq "$in_record" ] || fault "$station's record does not hold every finished run"
    done
    for station in "${stations[@]}"; do run_ids "${record_of[$station]}"; done | sort >"$folder/taken.ids"
    tail -n +2 "$folder/all.csv" | awk -F';' '{ print $NF }' | tr -d '\r"' | sort >"$folder/merged.ids"
    merged=$(wc -l <"$folder/merged.ids")
    twice=$(uniq -d "$folder/merged.ids" | wc -l)
    missing=$(comm -23 "$folder/taken.ids" <(sort -u "$folder/merged.ids") | wc -l)
    say "board: $total runs in the records; the page showed $shown $(seconds 0 "$all_shown") s after the players stopped, and $final_phone to a new phone"
    say "merged export: $merged rows, $twice run ids twice, $missing missing"
    [ "$shown" -eq "$total" ] || fault "the page shows $shown runs of $total"
    [ "$merged" -eq "$total" ] && [ "$twice" -eq 0 ] && [ "$missing" -eq 0 ] ||
        fault "the merged export does not hold every run once"
    addresses=$(grep -rlaE 'Dorpsstraat|1234 AB' "$folder/all.csv" "$folder/scores.json" \
        "$folder"/phone*.txt "$folder"/board.* "$folder/board-disk" "$folder/broker/data" \
        "$folder/broker.log" 2>/dev/null || true)
    say "addresses on the board's side (export, page, board's record and logs, broker's store): ${addresses:-none}"
    [ -z "$addresses" ] || fault "an address reached the board's side"
    logged=$(grep -lE 'player [0-9]|Dorpsstraat|1234 AB' "$folder"/hall-*.log "$folder/board.log" || true)
    [ -z "$logged" ] || fault "a player's name or address is in a log: $logged"
    long=$(cat "$folder/hall-1.long-name" 2>/dev/null || true)
    kept=$(awk -F';' -v name="${long:0:60}" '$2 == name' "$folder/all.csv" | wc -l)
    say "the long name: typed ${#long} characters; its first 60 in the export $kept time(s)"
    [ "${#long}" -eq 200 ] && [ "$kept" -eq 1 ] || fault "the long name is not on the board as its box took it"
}

# Each station in trouble said so on its status line while it lasted.
check_troubles() {
    local at until waited
    at=$(first_said "$folder/hall-1.log" "refuses this station's runs .*station hall-1, broker user hall-1, event trail")
    if [ -n "$at" ]; then
        say "hall-1, wrong event name: said $(seconds "$started" "$at") s after its start, shown $(seconds "$at" "$restarted") s until the organiser started it again; its runs on the board $(seconds "$restarted" "$arrived") s after that"
    else
        fault "hall-1's status line never said that the broker refuses its runs"
    fi
    waited=$(longest_wait "${record_of[hall-3]}")
    at=$(first_said "$folder/hall-3.log" "not yet on the scoreboard" "$pulled")
    say "hall-3, cable pulled ten times in $(seconds "$pulled" "$plugged") s: offline on the board at the end of $offline pulls; its longest wait for the broker $waited s; its status line, which speaks after a minute: ${at:+said so $(seconds "$pulled" "$at") s in}${at:-nothing}"
    if awk -v w="$waited" 'BEGIN { exit !(w > 62) }' && [ -z "$at" ]; then
        fault "hall-3's runs waited over a minute and its status line said nothing"
    fi
    at=$(first_said "$folder/hall-2.log" "Run not saved" "$record_full")
    until=$(first_said "$folder/hall-2.log" "Saved [0-9]+ runs? that waited" "$record_room")
    if [ -n "$at" ] && [ -n "$until" ]; then
        say "hall-2, record's disk full $(seconds "$record_full" "$record_room") s: \"Run not saved\" $(seconds "$record_full" "$at") s in, shown $(seconds "$at" "$until") s, until \"Saved … that waited\" $(seconds "$record_room" "$until") s after there was room"
    else
        fault "hall-2's status line did not say that runs were not saved, or that they were saved once there was room"
    fi
    at=$(first_said "$folder/board.log" "runs in memory" "$board_full")
    until=$(first_said "$folder/board.log" "in order again" "$board_room")
    if [ -n "$at" ] && [ -n "$until" ]; then
        say "board, record's disk full $(seconds "$board_full" "$board_room") s: said $(seconds "$board_full" "$at") s in, shown $(seconds "$at" "$until") s, until in order again $(seconds "$board_room" "$until") s after there was room"
    else
        fault "the board did not say that its runs wait for its record, or that they are in it again"
    fi
    say "page, 1,200 idle connections: $(cat "$folder/hammer.log"); the board had $descriptors descriptors open five seconds in; the page counted $hammered_runs runs as they came, $hammered_after as they went, and $hammered_phone to the new phone"
    [ "$hammered_phone" -ge "$hammered_runs" ] 2>/dev/null ||
        fault "a new phone did not get the page with its runs while it was hammered"
    [ "$hammered_after" -gt "$hammered_runs" ] || fault "no run reached the board while the page was hammered"
}

say "--- the runs"
check_runs
say "--- what said so, and how long"
check_troubles
if [ ${#faults[@]} -gt 0 ]; then
    say "${#faults[@]} things did not hold"
    exit 1
fi
say "every finished run is in its record and on the board once, and every trouble was said while it lasted"
