#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a ready Mosquitto configuration for one event into FOLDER: the
# broker listens on the address given, with TLS unless it listens on this
# computer only or is told --plain; keeps its messages across a restart
# (persistence on); lets in only the users of its password file; and its
# ACL lets each station write only under its own station's topics (its
# runs, its run going on now, its state) and the scoreboard only read. Each user gets a random password, listed in
# FOLDER/credentials for the organiser to hand out; no password ever goes
# on a command line, where ps would show it. For TLS it makes a certificate
# authority (FOLDER/ca.crt, kept when it is there already, so that the
# stations' copies stay good) and the broker's certificate, which holds the
# names and addresses the stations dial. Keys, passwords and credentials
# are readable by their owner only. Start the broker with:
#   mosquitto -c FOLDER/mosquitto.conf
set -euo pipefail

# Dutch or English, as the programs choose: the first of LANGUAGE's list,
# LC_ALL, LC_MESSAGES and LANG that names one of the two.
dutch=false
for tag in ${LANGUAGE:+${LANGUAGE//:/ }} ${LC_ALL:-} ${LC_MESSAGES:-} ${LANG:-}; do
    case "${tag,,}" in
    nl | nl[_.@-]*) dutch=true; break ;;
    en | en[_.@-]*) break ;;
    esac
done
# Names are held to their rule byte by byte, whatever the locale.
LC_ALL=C
said() { if $dutch; then printf '%s\n' "$1"; else printf '%s\n' "$2"; fi; }
fail() { # STATUS DUTCH ENGLISH
    echo "event-broker.sh: $(said "$2" "$3")" >&2
    exit "$1"
}

source "$(dirname "${BASH_SOURCE[0]}")/name-rule.sh"
longest=$STIROMAT_NAME_LONGEST
board=$STIROMAT_BOARD_USER
name_pattern="^[${STIROMAT_NAME_CHARACTERS}]{1,${longest}}\$"
holds_nl="1 tot $longest tekens hebben, elk een letter van A tot Z, een cijfer, \".\", \"_\" of \"-\""
holds_en="hold 1 to $longest characters, each a letter from A to Z, a digit, \".\", \"_\" or \"-\""

usage() {
    if $dutch; then
        cat <<USAGE
Gebruik: event-broker.sh [--listen HOST[:POORT]] [--plain | --tls] [--name NAAM]...
                         MAP EVENEMENT STATION...
  --listen HOST[:POORT] waar de broker luistert (standaard 0.0.0.0: elk netwerk
                        van deze computer; poort 8883 met TLS, 1883 zonder)
  --plain               zonder TLS, ook op het netwerk: wachtwoorden en runs
                        gaan dan leesbaar over de lijn
  --tls                 met TLS, ook op deze computer alleen (127.0.0.1)
  --name NAAM           nog een naam of adres waaronder de stations de broker
                        bereiken, in zijn certificaat (vaker te geven)
  MAP                   gemaakt als hij ontbreekt; mosquitto.conf, passwords,
                        acl, credentials, de map data/ en met TLS ca.crt (voor
                        de stations), ca.key, server.crt en server.key komen erin
  EVENEMENT             de naam van het evenement, als --event-name van de stations
  STATION...            de namen van de stations, als hun --station; de gebruiker
                        "$board" komt erbij voor het scorebord
Een naam mag $holds_nl.
Met TLS kiezen de stations en het scorebord mqtts://GEBRUIKER@HOST:POORT en
--broker-ca met een kopie van MAP/ca.crt.
USAGE
    else
        cat <<USAGE
Usage: event-broker.sh [--listen HOST[:PORT]] [--plain | --tls] [--name NAME]...
                       FOLDER EVENT STATION...
  --listen HOST[:PORT]  where the broker listens (default 0.0.0.0: every network
                        of this computer; port 8883 with TLS, 1883 without)
  --plain               no TLS, on the network too: passwords and runs then
                        cross it readable by anyone on it
  --tls                 TLS, also when listening on this computer only (127.0.0.1)
  --name NAME           another name or address the stations reach the broker
                        by, put in its certificate (may be given again)
  FOLDER                made when missing; mosquitto.conf, passwords, acl,
                        credentials, the persistence folder data/ and, with TLS,
                        ca.crt (for the stations), ca.key, server.crt and
                        server.key go there
  EVENT                 the event's name, as the stations' --event-name
  STATION...            the stations' names, as their --station; the user
                        "$board" is added for the board
A name may $holds_en.
With TLS the stations and the scoreboard dial mqtts://USER@HOST:PORT with
--broker-ca and a copy of FOLDER/ca.crt.
USAGE
    fi
}

listen=0.0.0.0
transport=
extra_names=()
while [ $# -gt 0 ]; do
    case "$1" in
    --listen)
        [ $# -ge 2 ] || fail 2 "--listen vraagt HOST[:POORT]" "--listen needs HOST[:PORT]"
        listen=$2
        shift 2
        ;;
    --plain | --tls)
        [ -z "$transport" ] || [ "$transport" = "$1" ] ||
            fail 2 "--plain en --tls sluiten elkaar uit" "--plain and --tls exclude each other"
        transport=$1
        shift
        ;;
    --name)
        [ $# -ge 2 ] || fail 2 "--name vraagt een naam of adres" "--name needs a name or address"
        extra_names+=("$2")
        shift 2
        ;;
    -h | --help) usage; exit 0 ;;
    --) shift; break ;;
    -*)
        echo "event-broker.sh: $(said "onbekende optie $1" "unknown option $1")" >&2
        usage >&2
        exit 2
        ;;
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

fits() { [[ "$1" =~ $name_pattern ]]; }
fits "$event" ||
    fail 2 "de naam van het evenement \"$event\" mag $holds_nl" \
        "the event's name \"$event\" may $holds_en"
declare -A seen
for station in "$@"; do
    fits "$station" ||
        fail 2 "de naam van het station \"$station\" mag $holds_nl" \
            "the station's name \"$station\" may $holds_en"
    [ "$station" != "$board" ] ||
        fail 2 "\"$board\" is de gebruiker van het scorebord; noem het station anders" \
            "\"$board\" is the scoreboard's user; name the station otherwise"
    [ -z "${seen[$station]+set}" ] ||
        fail 2 "het station \"$station\" staat er twee keer" \
            "the station \"$station\" is given twice"
    seen[$station]=1
done

# HOST, [HOST] for an IPv6 address, either with :PORT.
host=$listen
port=
if [[ "$host" =~ ^\[([0-9A-Fa-f:.]+)\](:([0-9]+))?$ ]]; then
    host=${BASH_REMATCH[1]}
    port=${BASH_REMATCH[3]}
elif [[ "$host" =~ ^([^:]+):([0-9]*)$ ]]; then
    host=${BASH_REMATCH[1]}
    port=${BASH_REMATCH[2]:-x}
elif [[ "$host" == *:* ]]; then
    host=
fi
[ -n "$host" ] && [[ "$host" =~ ^[A-Za-z0-9.:-]+$ ]] &&
    { [ -z "$port" ] || { [[ "$port" =~ ^[0-9]{1,5}$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ]; }; } ||
    fail 2 "--listen vraagt HOST[:POORT] (een IPv6-adres tussen [ ]), niet \"$listen\"" \
        "--listen needs HOST[:PORT] (an IPv6 address in [ ]), not \"$listen\""
case "$host" in
127.* | localhost | ::1) loopback=true ;;
*) loopback=false ;;
esac
if [ -z "$transport" ]; then
    # Nothing leaves this computer on loopback; everything else is the
    # hall's network, where anyone may listen.
    if $loopback; then transport=--plain; else transport=--tls; fi
fi
tls=false
[ "$transport" = --plain ] || tls=true
if [ -z "$port" ]; then
    if $tls; then port=8883; else port=1883; fi
fi

command -v mosquitto_passwd >/dev/null ||
    fail 1 "mosquitto_passwd ontbreekt: apt-get install mosquitto" \
        "mosquitto_passwd is missing: apt-get install mosquitto"
if $tls; then
    command -v openssl >/dev/null ||
        fail 1 "openssl ontbreekt: apt-get install openssl" "openssl is missing: apt-get install openssl"
fi

# The names and addresses in the broker's certificate: where it listens
# (on every network: this computer's addresses and host name), and those
# given with --name.
ipv4='^[0-9]{1,3}(\.[0-9]{1,3}){3}$'
ipv6='^[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*$'
dns='^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$'
certificate_names=()
add_name() { # NAME
    local known
    for known in "${certificate_names[@]}"; do [ "$known" != "$1" ] || return 0; done
    certificate_names+=("$1")
}
if $tls; then
    for name in "${extra_names[@]}"; do
        [[ "$name" =~ $ipv4 || "$name" =~ $ipv6 || "$name" =~ $dns ]] ||
            fail 2 "--name vraagt een hostnaam of een IP-adres, niet \"$name\"" \
                "--name needs a host name or an IP address, not \"$name\""
    done
    if [ "$host" = 0.0.0.0 ] || [ "$host" = :: ]; then
        for name in $(hostname -I 2>/dev/null || true) 127.0.0.1 ::1 \
            "$(hostname 2>/dev/null || true)" localhost; do
            [[ "$name" =~ $ipv4 || "$name" =~ $ipv6 || "$name" =~ $dns ]] && add_name "$name"
        done
    else
        add_name "$host"
    fi
    for name in "${extra_names[@]}"; do add_name "$name"; done
elif [ ${#extra_names[@]} -gt 0 ]; then
    fail 2 "--name hoort bij TLS; laat --plain weg" "--name goes with TLS; leave out --plain"
fi

umask 077
mkdir -p "$folder/data"
folder=$(cd "$folder" && pwd)
chmod 700 "$folder"
scratch=$(mktemp -d "$folder/.event-broker.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A secret file is written anew: one that was there keeps its mode when
# written over, and may have been readable by others.
password() { head -c 18 /dev/urandom | base64 | tr '+/' '-_'; }
rm -f "$folder/passwords" "$folder/credentials"
for user in "$board" "$@"; do
    secret=$(password)
    # printf is bash's own: the password is in no program's arguments.
    printf '%s:%s\n' "$user" "$secret" >>"$folder/passwords"
    printf '%s %s\n' "$user" "$secret" >>"$folder/credentials"
done
if ! mosquitto_passwd -U "$folder/passwords" >"$scratch/passwd.log" 2>&1; then
    rm -f "$folder/passwords"
    cat "$scratch/passwd.log" >&2
    fail 1 "mosquitto_passwd kon de wachtwoorden niet versleutelen" \
        "mosquitto_passwd could not hash the passwords"
fi

if $tls; then
    openssl_run() { # ARGUMENTS...: openssl quietly, its words shown when it fails
        openssl "$@" >"$scratch/openssl.log" 2>&1 || {
            cat "$scratch/openssl.log" >&2
            fail 1 "openssl kon het certificaat niet maken" "openssl could not make the certificate"
        }
    }
    {
        echo "[req]"
        echo "distinguished_name = subject"
        echo "prompt = no"
        echo "[subject]"
        echo "[authority]"
        echo "basicConstraints = critical, CA:TRUE, pathlen:0"
        echo "keyUsage = critical, keyCertSign, cRLSign"
        echo "subjectKeyIdentifier = hash"
        echo "[broker]"
        echo "basicConstraints = critical, CA:FALSE"
        echo "keyUsage = critical, digitalSignature, keyEncipherment"
        echo "extendedKeyUsage = serverAuth"
        echo "subjectKeyIdentifier = hash"
        echo "authorityKeyIdentifier = keyid"
        echo "subjectAltName = @names"
        echo "[names]"
        n=0
        for name in "${certificate_names[@]}"; do
            n=$((n + 1))
            if [[ "$name" =~ $ipv4 || "$name" =~ $ipv6 ]]; then
                echo "IP.$n = $name"
            else
                echo "DNS.$n = $name"
            fi
        done
    } >"$scratch/openssl.cnf"
    if [ ! -s "$folder/ca.crt" ] || [ ! -s "$folder/ca.key" ]; then
        rm -f "$folder/ca.key" "$folder/ca.crt"
        openssl_run genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$folder/ca.key"
        openssl_run req -new -x509 -config "$scratch/openssl.cnf" -extensions authority \
            -key "$folder/ca.key" -subj "/CN=Stiromat-Orn $event" -days 3650 -out "$folder/ca.crt"
    fi
    rm -f "$folder/server.key" "$folder/server.crt"
    openssl_run genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$folder/server.key"
    openssl_run req -new -config "$scratch/openssl.cnf" -key "$folder/server.key" \
        -subj "/CN=${certificate_names[0]}" -out "$scratch/server.csr"
    openssl_run x509 -req -in "$scratch/server.csr" -CA "$folder/ca.crt" -CAkey "$folder/ca.key" \
        -set_serial "0x$(openssl rand -hex 16)" -days 825 -extfile "$scratch/openssl.cnf" \
        -extensions broker -out "$folder/server.crt"
    openssl_run verify -CAfile "$folder/ca.crt" "$folder/server.crt"
fi

{
    echo "# The event $event: the scoreboard reads every run and every station's state."
    echo "user $board"
    echo "topic read stiromat/$event/#"
    for station in "$@"; do
        echo
        echo "# The station $station writes its own runs, its run going on now and"
        echo "# its state, and knocks and answers under its own name, nothing else."
        echo "user $station"
        echo "topic write stiromat/$event/runs/$station/#"
        echo "topic write stiromat/$event/live/$station"
        echo "topic readwrite stiromat/$event/stations/$station/#"
    done
} >"$folder/acl"

{
    cat <<CONF
# Mosquitto for the event $event, written by event-broker.sh.
per_listener_settings false
# Its files are readable by their owner only: the broker, when started by
# the system's administrator, stays that user instead of "mosquitto".
user $(id -un)
listener $port $host
CONF
    if $tls; then
        cat <<CONF
# TLS: the stations hold ca.crt, and the broker's certificate names what
# they dial.
cafile $folder/ca.crt
certfile $folder/server.crt
keyfile $folder/server.key
tls_version tlsv1.2
CONF
    fi
    cat <<CONF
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
} >"$folder/mosquitto.conf"

said "$folder/mosquitto.conf geschreven; start de broker met: mosquitto -c $folder/mosquitto.conf" \
    "Wrote $folder/mosquitto.conf; start the broker with: mosquitto -c $folder/mosquitto.conf"
if $tls; then
    said "De broker spreekt TLS op poort $port. Geef elk station en het scorebord een kopie van $folder/ca.crt; zij kiezen mqtts://GEBRUIKER@HOST:$port met --broker-ca en die kopie, HOST een van: ${certificate_names[*]}" \
        "The broker speaks TLS on port $port. Give each station and the scoreboard a copy of $folder/ca.crt; they dial mqtts://USER@HOST:$port with --broker-ca and that copy, HOST one of: ${certificate_names[*]}"
elif ! $loopback; then
    said "Let op: de broker spreekt zonder TLS; wachtwoorden en runs gaan leesbaar over het netwerk" \
        "Note: the broker speaks without TLS; passwords and runs cross the network readable" >&2
fi
said "Het wachtwoord van elk station en van het scorebord staat in $folder/credentials" \
    "Each station's and the scoreboard's password is in $folder/credentials"
