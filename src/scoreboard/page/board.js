// SPDX-License-Identifier: GPL-3.0-or-later
// The live board: the scoreboard pushes the whole board over a WebSocket
// when it changes, and again every 15 seconds while it stays the same,
// the runs going on at the stations with it. Names are typed by players:
// they go in as text, never as markup.
"use strict";

(function () {
  const top = document.getElementById("top");
  const below = document.getElementById("below");
  const empty = document.getElementById("empty");
  const shared = document.getElementById("shared");
  const state = document.getElementById("state");
  const stations = document.getElementById("stations");
  const driving = document.getElementById("driving");
  const drivingLines = document.getElementById("driving-lines");
  // The board is pushed at least this often; longer silence means the link
  // died without a word (a power cut, a pulled cable), so it is made anew.
  const silenceLimit = 35000;

  function cell(className, text) {
    const span = document.createElement("span");
    span.className = className;
    span.textContent = text;
    return span;
  }

  function row(entry) {
    const item = document.createElement("li");
    if (entry.latest) item.className = "latest";
    item.append(
      cell("rank", String(entry.rank)),
      cell("name", String(entry.name)),
      cell("score", String(entry.score)),
    );
    return item;
  }

  // A run going on: its name, and its station and figures in the words the
  // server chose.
  function drivingRow(entry) {
    const item = document.createElement("li");
    if (entry.state !== "driving") item.className = "ended";
    item.append(
      cell("name", String(entry.name)),
      cell("figures", String(entry.station) + " · " + String(entry.text)),
    );
    return item;
  }

  function show(board) {
    const going = Array.isArray(board.driving) ? board.driving : [];
    drivingLines.replaceChildren(...going.map(drivingRow));
    driving.hidden = going.length === 0;
    const rows = Array.isArray(board.top) ? board.top : [];
    top.replaceChildren(...rows.map(row));
    empty.hidden = rows.length > 0;
    // More runs share the last place than there are lines: counted, in the
    // words the server chose.
    const sharing = board.shared ? String(board.shared.text) : "";
    shared.textContent = sharing;
    shared.hidden = sharing === "";
    const latest = board.latest;
    const latestBelow = latest && !rows.some((entry) => entry.latest);
    below.replaceChildren(...(latestBelow ? [row(latest)] : []));
    below.hidden = !latestBelow;
    // With a broker: each station, on line (●) or not (○), and its runs.
    const list = Array.isArray(board.stations) ? board.stations : [];
    const parts = list.map(
      (station) =>
        String(station.name) + " " + (station.online ? "●" : "○") + " " + Number(station.runs),
    );
    if (Number(board.ignored) > 0)
      parts.push(stations.dataset.ignored.replace("%1", String(Number(board.ignored))));
    stations.textContent = parts.join(" · ");
    stations.hidden = parts.length === 0;
  }

  function say(text, lost) {
    state.textContent = text;
    state.classList.toggle("lost", lost);
    state.hidden = text === "";
  }

  let socket = null;
  let watchdog = 0;

  function watch() {
    clearTimeout(watchdog);
    watchdog = setTimeout(() => socket && socket.close(), silenceLimit);
  }

  function connect() {
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    socket = new WebSocket(scheme + location.host + "/live");
    socket.onopen = () => {
      say("", false);
      watch();
    };
    socket.onmessage = (message) => {
      watch();
      try {
        show(JSON.parse(message.data));
      } catch (error) {
        // A board that cannot be read leaves the last one standing.
      }
    };
    socket.onclose = () => {
      clearTimeout(watchdog);
      socket = null;
      // In the page's language, as the server wrote it into the page.
      say(state.dataset.lost, true);
      // Spread out, so that a hall of phones does not knock all at once.
      setTimeout(connect, 500 + Math.random() * 500);
    };
  }

  connect();
})();
