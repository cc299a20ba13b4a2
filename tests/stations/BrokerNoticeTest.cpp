// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/BrokerNotice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace stiromat::stations {
namespace {

using namespace std::chrono_literals;

// Checks the text that tells the organiser what is wrong with a station. hall1 gives a station in
// good order, connected and named like its broker user; each case changes a fresh copy of it and
// lists the words brokerNotice must then use. A healthy station, or one whose runs have waited
// only briefly, must give an empty notice. The second test sets two troubles at once to fix which
// of them is named.
StationStatus hall1() {
    StationStatus status;
    status.station = "hall-1";
    status.user = "hall-1";
    status.event = "fair";
    status.connected = true;
    return status;
}

struct Case {
    const char* what;
    std::function<void(StationStatus&)> trouble;
    // Words the notice must hold; nullptr for no notice at all.
    std::vector<const char*> words;
};

TEST(BrokerNotice, SaysWhatTheOrganiserCanMendAndNothingElse) {
    // Read once and handed to brokerNotice, so each wait is exactly 61 or 30 seconds however long
    // the test takes.
    const auto now = std::chrono::steady_clock::now();
    const auto waitedLong = now - 61s;
    const auto waitedShort = now - 30s;
    const Case cases[] = {
        {"all well", [](StationStatus&) {}, {}},
        {"runs waiting half a minute",
         [&](StationStatus& s) {
             s.unsent = 2;
             s.waitingSince = waitedShort;
         },
         {}},
        {"runs waiting over a minute",
         [&](StationStatus& s) {
             s.unsent = 2;
             s.waitingSince = waitedLong;
         },
         {"2 runs are not yet on the scoreboard", "does not answer"}},
        {"runs waiting over a minute without a broker",
         [&](StationStatus& s) {
             s.unsent = 1;
             s.waitingSince = waitedLong;
             // Only the lost connection and the count differ from the case before: the wording
             // moves from a broker that does not answer to one that cannot be reached, and from
             // runs to run.
             s.connected = false;
         },
         {"1 run is not yet on the scoreboard", "cannot be reached"}},
        {"a refused password",
         [](StationStatus& s) {
             s.connected = false;
             s.refusal = "the broker refused the user name or password";
         },
         {"password", "hall-1"}},
        {"runs refused by the broker's ACL",
         [](StationStatus& s) {
             s.event = "event";
             s.unsent = 3;
             s.refusedRuns = 3;
             s.runRefusal = "not authorised";
         },
         {"refuses this station's runs", "not authorised", "station hall-1", "user hall-1",
          "event event", "--event-name"}},
        {"another station with this name",
         [](StationStatus& s) {
             s.connected = false;
             s.nameInUse = true;
         },
         {"Another station", "hall-1", "--station"}},
        {"a record that cannot be read",
         [](StationStatus& s) { s.problem = "the record file is gone"; },
         {"the record file is gone"}},
        {"a user other than the station",
         [](StationStatus& s) { s.station = "laptop-7"; },
         {"laptop-7", "hall-1"}},
    };
    for (const Case& c : cases) {
        StationStatus status = hall1();
        c.trouble(status);
        const QString notice = brokerNotice(status, now);
        // The loop over the words below would pass with none to look for, so silence is checked by
        // itself.
        if (c.words.empty()) {
            EXPECT_TRUE(notice.isEmpty()) << c.what << ": " << notice.toStdString();
        }
        for (const char* word : c.words)
            EXPECT_TRUE(notice.contains(word)) << c.what << ": " << notice.toStdString();
    }
}

TEST(BrokerNotice, ARefusalOfTheStationGoesBeforeRunsThatWait) {
    StationStatus status = hall1();
    status.unsent = 2;
    // An hour is well past the limit, so the waiting runs would earn a notice of their own if the
    // refusal did not come first.
    status.waitingSince = std::chrono::steady_clock::now() - 1h;
    status.connected = false;
    status.refusal = "the broker refused the user name or password";
    EXPECT_TRUE(brokerNotice(status, std::chrono::steady_clock::now()).contains("password"));
}

} // namespace
} // namespace stiromat::stations
