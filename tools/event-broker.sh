#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a ready Mosquitto configuration for one event into FOLDER: the
# broker listens on the address given, keeps its messages across a restart
# (persistence on), lets in only the users of its password file (made with
# mosquitto_passwd), and its ACL lets each station write only under its own
# station's topics and the scoreboard only read. Each user gets a random
# password, listed in FOLDER/credentials (readable by you only) for the
# organiser to hand out. Start the broker with:
#   mosquitto -c FOLDER/mosquitto.conf
set -euo pipefail

usage() {
    cat <<'USAGE'
Usage: event-broker.sh [--listen HOST:PORT] FOLDER EVENT STATION...
  --listen HOST:PORT  where the broker listens (default 0.0.0.0:1883: every
                      network of this computer)
  FOLDER              made when missing; mosquitto.conf, passwords, acl,
                      credentials and the persistence folder data/ go there
  EVENT               the event's name, as the stations' --event-name
  STATION...          the stations' names, as their --station; the user
                      "scoreboard" is added for the board
Names are letters, digits, ".", "_" and "-".
USAGE
}

listen="0.0.0.0:1883"
while [ $# -gt 0 ]; do
    case "$1" in
    --listen) listen=${2:?--listen needs HOST:PORT}; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    --) shift; break ;;
    -*) echo "event-broker.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -lt 3 ]; then
    usage >&2
    exit 2
fi
folder=$1
event=$2
shift 2

fits() { [[ "$1" =~ ^[A-Za-z0-9._-]+$ ]]; }
fits "$event" || { echo "event-broker.sh: the event's name \"$event\" may hold only letters, digits, \".\", \"_\" and \"-\"" >&2; exit 2; }
for station in "$@"; do
    fits "$station" || { echo "event-broker.sh: the station's name \"$station\" may hold only letters, digits, \".\", \"_\" and \"-\"" >&2; exit 2; }
    [ "$station" != scoreboard ] || { echo "event-broker.sh: \"scoreboard\" is the board's user; name the station otherwise" >&2; exit 2; }
done
host=${listen%:*}
port=${listen##*:}
[[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] && [ "$host" != "$listen" ] ||
    { echo "event-broker.sh: --listen needs HOST:PORT, not \"$listen\"" >&2; exit 2; }
command -v mosquitto_passwd >/dev/null ||
    { echo "event-broker.sh: mosquitto_passwd is missing: apt-get install mosquitto" >&2; exit 1; }

umask 077
mkdir -p "$folder/data"
folder=$(cd "$folder" && pwd)

password() { head -c 18 /dev/urandom | base64 | tr '+/' '-_'; }

: >"$folder/passwords"
: >"$folder/credentials"
for user in scoreboard "$@"; do
    secret=$(password)
    mosquitto_passwd -b "$folder/passwords" "$user" "$secret" 2>/dev/null
    printf '%s %s\n' "$user" "$secret" >>"$folder/credentials"
done

{
    echo "# The event $event: the scoreboard reads every run and every station's state."
    echo "user scoreboard"
    echo "topic read stiromat/$event/#"
    for station in "$@"; do
        echo
        echo "# The station $station writes its own runs and state, and knocks and"
        echo "# answers under its own name, nothing else."
        echo "user $station"
        echo "topic write stiromat/$event/runs/$station/#"
        echo "topic readwrite stiromat/$event/stations/$station/#"
    done
} >"$folder/acl"

cat >"$folder/mosquitto.conf" <<CONF
# Mosquitto for the event $event, written by event-broker.sh.
per_listener_settings false
# Its files are readable by their owner only: the broker, when started by
# the system's administrator, stays that user instead of "mosquitto".
user $(id -un)
listener $port $host
allow_anonymous false
password_file $folder/passwords
acl_file $folder/acl
# Runs are retained and kept across a restart of the broker: saved at a
# clean stop and every second, so a broker killed outright (power cut)
# loses at most the last second's runs, which the stations have marked
# sent. Saving at every change would write the whole store for each run.
persistence true
persistence_location $folder/data/
autosave_interval 1
# A run is a few hundred bytes; nothing near this is ever needed.
max_packet_size 65536
# A board that falls behind (a burst of runs from stations back on line)
# has what it has not yet taken kept for it, not dropped: Mosquitto keeps
# 1000 by default and drops the rest without a word.
max_queued_messages 100000
log_dest stderr
log_type error
log_type warning
log_type notice
CONF

echo "Wrote $folder/mosquitto.conf; start the broker with: mosquitto -c $folder/mosquitto.conf"
echo "Each station's and the scoreboard's password is in $folder/credentials"
