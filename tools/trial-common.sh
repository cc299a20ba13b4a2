#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the trial scripts share, sourced by them: the time, a line of the
# trial's story, a user's broker password from event-broker.sh's
# credentials in $folder/broker, starting the broker, what the
# scoreboard's page at $url says, what programs said and when, what an
# event record holds, virtual screens and the person at them, small disks
# that fill up, and a phone that holds the page's connections idle.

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

# Each line read, after the time it came in milliseconds: what a program
# said, and when.
stamped() { while IFS= read -r line; do printf '%s %s\n' "$(now)" "$line"; done; }
# The time of the first line of a stamped FILE after AFTER (ms) that holds
# the extended regular expression, or nothing.
first_said() { # FILE REGEX [AFTER]
    awk -v after="${3:-0}" -v pattern="$2" \
        '$1 >= after && substr($0, index($0, " ") + 1) ~ pattern { print $1; exit }' "$1"
}
# Seconds, with a tenth, between two times in milliseconds.
seconds() { awk -v from="$1" -v to="$2" 'BEGIN { printf "%.1f", (to - from) / 1000 }'; }

# What an event record holds (read only, while a game writes it).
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
# The longest a run of RECORD waited between its finish and the broker's
# acknowledgement, in seconds with a tenth.
longest_wait() { # RECORD
    python3 - "$1" <<'PY'
import datetime, sqlite3, sys
db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True, timeout=5)
at = lambda text: datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
waits = [(at(sent) - at(finished)).total_seconds()
         for finished, sent in db.execute("select finished, sent from runs where sent is not null")]
print(f"{max(waits, default=0):.1f}")
PY
}

# Small disks of their own (tmpfs) under $folder, made full and freed
# again; dropped at the end.
disks=()
small_disk() { # DIR SIZE
    mkdir -p "$1"
    mount -t tmpfs -o "size=$2,mode=0700" trial-disk "$1"
    disks+=("$1")
}
fill_disk() { dd if=/dev/zero of="$1/filler" bs=64k status=none 2>/dev/null || true; }
free_disk() { rm -f "$1/filler"; }
drop_disks() {
    local disk
    for disk in "${disks[@]}"; do
        umount "$disk" 2>/dev/null || umount -l "$disk" || true
    done
}

# Virtual screens, each NAME's display in screen[NAME] (their processes
# join pids), what a person at one sees and which windows are there.
declare -A screen
new_screen() { # NAME WIDTHxHEIGHT
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${2}x24" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    local number
    read -r -t 30 -u "$fd" number || { echo "Xvfb did not start" >&2; exit 1; }
    exec {fd}<&-
    screen[$1]=:$number
}
shoot() { # NAME FILE: what that screen shows now, as a PNG
    DISPLAY=${screen[$1]} xwd -root -silent | convert xwd:- "$2"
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

# COUNT TCP connections to HOST:PORT that never send a byte, held for
# SECONDS, opened through PREFIX (a namespace's ip netns exec): says how
# many it got and how many the other end closed. Run in the background,
# where the process in its place is the one that holds them.
idle_connections() { # COUNT SECONDS HOST PORT [PREFIX...]
    exec "${@:5}" python3 - "$@" <<'PY'
import resource, select, socket, sys, time
count, hold, host, port = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3], int(sys.argv[4])
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, count + 100)), hard))
began = time.monotonic()
connecting, held, poller = {}, {}, select.poll()
for _ in range(count):
    s = socket.socket()
    s.setblocking(False)
    s.connect_ex((host, port))
    connecting[s.fileno()] = s
    poller.register(s, select.POLLOUT)
first_closed, closed, opened = None, 0, None
while time.monotonic() - began < hold:
    for fd, _ in poller.poll(200):
        poller.unregister(fd)
        if fd in connecting:
            s = connecting.pop(fd)
            if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0:
                held[fd] = s
                poller.register(s, select.POLLIN)
        else:
            closed += 1
            first_closed = first_closed or time.monotonic() - began
    if opened is None and (not connecting or time.monotonic() - began > 30):
        opened = len(held)
        print(f"{opened} of {count} idle connections open after {time.monotonic() - began:.1f} s;",
              end=" ", flush=True)
print(f"held {hold:.0f} s, {closed} of them closed by the other end"
      + (f", the first after {first_closed:.1f} s" if first_closed else ""), flush=True)
PY
}
# A phone's browser (headless Chromium at a phone's size, through PREFIX)
# opens the page and waits, in real time, for the board: says the runs its
# stations line counts (or "none") and how long that took; its screen goes
# to PNG, its text to TEXT. Driven over the DevTools protocol, since a
# plain --screenshot may be taken before the live link has said a word.
phone_page() { # PNG TEXT [PREFIX...]
    "${@:3}" python3 - "$url" "$1" "$2" 2>/dev/null <<'PY' || echo none
import base64, json, os, re, shutil, socket, subprocess, sys, tempfile, time, urllib.request
url, png, text = sys.argv[1:4]
profile = tempfile.mkdtemp()
browser = subprocess.Popen(["chromium", "--headless", "--no-sandbox", "--hide-scrollbars",
                            "--remote-debugging-port=9222", "--user-data-dir=" + profile,
                            "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           start_new_session=True)
def have(size):
    global data
    while len(data) < size:
        more = link.recv(1 << 20)
        if not more:
            raise EOFError
        data += more
def call(method, session=None, **params):
    global calls, data
    calls += 1
    payload = json.dumps({"id": calls, "method": method, "params": params}
                         | ({"sessionId": session} if session else {})).encode()
    mask = os.urandom(4)
    size = bytes([0x80 | len(payload)]) if len(payload) < 126 else \
        bytes([0x80 | 126]) + len(payload).to_bytes(2, "big")
    link.sendall(b"\x81" + size + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
    while True:
        have(2)
        size, at = data[1] & 0x7F, 2
        if size >= 126:
            at = 4 if size == 126 else 10
            have(at)
            size = int.from_bytes(data[2:at], "big")
        have(at + size)
        answer, data = json.loads(data[at:at + size]), data[at + size:]
        if answer.get("id") == calls:
            return answer.get("result", {})
try:
    for _ in range(150):
        try:
            devtools = json.load(urllib.request.urlopen("http://127.0.0.1:9222/json/version"))
            break
        except OSError:
            time.sleep(0.2)
    link = socket.create_connection(("127.0.0.1", 9222), timeout=30)
    key = base64.b64encode(os.urandom(16)).decode()
    path = devtools["webSocketDebuggerUrl"].split("9222", 1)[1]
    link.sendall(f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:9222\r\nUpgrade: websocket\r\n"
                 f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                 "Sec-WebSocket-Version: 13\r\n\r\n".encode())
    data, calls = b"", 0
    while b"\r\n\r\n" not in data:
        have(len(data) + 1)
    data = data.split(b"\r\n\r\n", 1)[1]
    target = call("Target.createTarget", url="about:blank")["targetId"]
    session = call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
    call("Emulation.setDeviceMetricsOverride", session, width=390, height=844,
         deviceScaleFactor=1, mobile=True)
    opened = time.monotonic()
    call("Page.navigate", session, url=url + "/")
    shown = ""
    while not re.search("[●○]", shown) and time.monotonic() - opened < 30:
        time.sleep(0.2)
        shown = call("Runtime.evaluate", session, returnByValue=True,
                     expression="document.getElementById('stations').textContent")["result"]["value"]
    took = time.monotonic() - opened
    time.sleep(0.3)
    open(png, "wb").write(base64.b64decode(call("Page.captureScreenshot", session)["data"]))
    open(text, "w").write(call("Runtime.evaluate", session, returnByValue=True,
                               expression="document.body.innerText")["result"]["value"])
    runs = sum(int(n) for n in re.findall(r"[●○] (\d+)", shown))
    print(runs if re.search("[●○]", shown) else "none", f"in {took:.1f} s")
    call("Browser.close")
finally:
    try:
        browser.wait(10)
    except subprocess.TimeoutExpired:
        os.killpg(browser.pid, 9)
        browser.wait()
    shutil.rmtree(profile, ignore_errors=True)
PY
}
