// SPDX-License-Identifier: GPL-3.0-or-later
// tools/event-broker.sh run for real: no password in any program's
// arguments, secrets readable by their owner only, TLS wherever the
// broker is reached over a network, and a TLS broker that lets in the
// stations holding its certificate authority and nobody else.
#include "stations/StationFixture.h"

#include "support/ChildProcess.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit status of a program run to its end, its standard error kept.
struct Ran {
    int status = -1;
    std::string errors;
};
Ran run(const std::string& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& environment = {}) {
    ChildProcess child(program, arguments, environment, ChildProcess::Errors::Captured);
    Ran ran;
    ran.errors = child.readErrors(60s);
    const auto status = child.waitForEnd(60s);
    if (status && WIFEXITED(*status))
        ran.status = WEXITSTATUS(*status);
    return ran;
}

std::map<std::string, std::string> credentialsIn(const std::string& folder) {
    std::map<std::string, std::string> passwords;
    std::ifstream credentials(folder + "/credentials");
    std::string user;
    std::string password;
    while (credentials >> user >> password)
        passwords[user] = password;
    return passwords;
}

// A program on PATH that writes its arguments, one a line, to LOG and then
// runs the real one.
void wrap(const std::string& folder, const std::string& program, const std::string& log) {
    const std::string real = "/usr/bin/" + program;
    const std::string path = folder + "/" + program;
    writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" >>'" + log + "'\nexec " + real +
                        " \"$@\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(EventBrokerScript, PutsNoPasswordInAnyArgumentAndKeepsSecretsToTheirOwner) {
    const TempFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string bin = folder.file("bin");
    const std::string log = folder.file("arguments.log");
    std::filesystem::create_directory(bin);
    for (const char* program : {"mosquitto_passwd", "openssl", "head", "base64", "tr"})
        wrap(bin, program, log);
    // Files left from an earlier event, readable by everyone: written anew,
    // they must not keep that mode.
    const std::string broker = folder.file("broker");
    std::filesystem::create_directory(broker);
    for (const char* name : {"passwords", "credentials", "server.key", "ca.key"}) {
        writeFile(broker + "/" + name, "old\n");
        ::chmod((broker + "/" + name).c_str(), 0644);
    }
    ::chmod(broker.c_str(), 0755);

    // Under a umask that would let everyone read what it writes; on every
    // network, so with TLS.
    const Ran script = run("/bin/sh",
                           {"-c", "umask 000; exec \"$0\" \"$@\"", eventBrokerScript(), broker,
                            "fair", "hall-1", "hall-2"},
                           {"PATH=" + bin + ":" + std::getenv("PATH")});
    ASSERT_EQ(script.status, 0) << script.errors;

    const std::string arguments = fileText(log);
    EXPECT_NE(arguments.find("/mosquitto_passwd\n"), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("/openssl\n"), std::string::npos) << arguments;
    const auto passwords = credentialsIn(broker);
    ASSERT_EQ(passwords.size(), 3u);
    for (const auto& [user, password] : passwords) {
        EXPECT_EQ(arguments.find(password), std::string::npos) << user << "'s password in\n"
                                                               << arguments;
        // The broker's file holds it hashed only.
        EXPECT_EQ(fileText(broker + "/passwords").find(password), std::string::npos) << user;
    }

    for (const char* name : {"passwords", "credentials", "server.key", "ca.key", "acl",
                             "mosquitto.conf", "ca.crt", "server.crt"}) {
        struct stat status {};
        ASSERT_EQ(::stat((broker + "/" + name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_mode & 077, 0u) << name << " is readable by others";
    }
    struct stat status {};
    ASSERT_EQ(::stat(broker.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 077, 0u) << "the folder is open to others";
}

struct TransportCase {
    const char* label;
    std::vector<std::string> options;
    int status;
    const char* listener; // the listener line of mosquitto.conf
    bool tls;
};

void PrintTo(const TransportCase& given, std::ostream* out) {
    *out << given.label;
}

class EventBrokerTransport : public testing::TestWithParam<TransportCase> {};

TEST_P(EventBrokerTransport, IsTlsUnlessOnThisComputerOnlyOrAskedToBePlain) {
    const TransportCase& c = GetParam();
    const TempFolder folder;
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {folder.file("broker"), "fair", "hall-1"});
    const ScriptRun script = runEventBrokerScript(arguments);
    ASSERT_EQ(script.status, c.status) << script.errors;
    if (c.status != 0)
        return;
    const std::string configuration = fileText(folder.file("broker/mosquitto.conf"));
    EXPECT_NE(configuration.find(std::string("\n") + c.listener + "\n"), std::string::npos)
        << configuration;
    for (const char* line : {"cafile ", "certfile ", "keyfile ", "tls_version tlsv1.2\n"})
        EXPECT_EQ(configuration.find(line) != std::string::npos, c.tls) << line;
    EXPECT_EQ(std::filesystem::exists(folder.file("broker/ca.crt")), c.tls);
    // Plain over a network is said, so that nobody takes it by mistake.
    EXPECT_EQ(script.errors.find("without TLS") != std::string::npos,
              !c.tls && c.listener != std::string("listener 1883 127.0.0.1"))
        << script.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, EventBrokerTransport,
    testing::Values(
        TransportCase{"EveryNetworkByDefault", {}, 0, "listener 8883 0.0.0.0", true},
        TransportCase{
            "OneNetwork", {"--listen", "10.0.0.5:8884"}, 0, "listener 8884 10.0.0.5", true},
        TransportCase{
            "OneNetworkItsPort", {"--listen", "10.0.0.5"}, 0, "listener 8883 10.0.0.5", true},
        TransportCase{
            "ThisComputerOnly", {"--listen", "127.0.0.1"}, 0, "listener 1883 127.0.0.1", false},
        TransportCase{"ThisComputerAskedForTls",
                      {"--tls", "--listen", "[::1]:8883"},
                      0,
                      "listener 8883 ::1",
                      true},
        TransportCase{"PlainWhenAsked", {"--plain"}, 0, "listener 1883 0.0.0.0", false},
        TransportCase{"PlainAndTls", {"--plain", "--tls"}, 2, "", false},
        TransportCase{"NamesGoWithTls", {"--plain", "--name", "broker.local"}, 2, "", false},
        TransportCase{"NoName", {"--name", "a b"}, 2, "", false},
        TransportCase{"NoPort", {"--listen", "10.0.0.5:99999"}, 2, "", false}),
    [](const auto& tested) { return std::string(tested.param.label); });

// The names and addresses the broker's certificate holds.
std::string certificateNames(const std::string& folder) {
    const TempFolder scratch;
    const Ran shown = run("/bin/sh", {"-c",
                                      "openssl x509 -noout -ext subjectAltName -in \"$0\" "
                                      ">\"$1\" 2>&1",
                                      folder + "/server.crt", scratch.file("names")});
    return shown.status == 0 ? fileText(scratch.file("names")) : "";
}

TEST(EventBrokerScript, OnEveryNetworkTheCertificateNamesThisComputer) {
    const TempFolder folder;
    const ScriptRun script =
        runEventBrokerScript({"--name", "broker.hall", folder.file("broker"), "fair", "hall-1"});
    ASSERT_EQ(script.status, 0) << script.errors;
    const std::string names = certificateNames(folder.file("broker"));
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    for (const std::string& name :
         {"DNS:" + std::string(host), std::string("DNS:localhost"),
          std::string("IP Address:127.0.0.1"), std::string("DNS:broker.hall")})
        EXPECT_NE(names.find(name), std::string::npos) << name << " not in " << names;
    // And the addresses of this computer's networks, as hostname -I lists them.
    const TempFolder scratch;
    run("/bin/sh", {"-c", "hostname -I >\"$0\"", scratch.file("addresses")});
    std::istringstream addresses(fileText(scratch.file("addresses")));
    for (std::string address; addresses >> address;) {
        if (address.find(':') == std::string::npos) {
            EXPECT_NE(names.find("IP Address:" + address), std::string::npos)
                << address << " not in " << names;
        }
    }
}

// mosquitto_pub as a station's client: its exit status.
int publish(const EventBroker& broker, const std::string& host,
            const std::vector<std::string>& tls) {
    std::vector<std::string> arguments{"-h", host,
                                       "-p", std::to_string(broker.port()),
                                       "-u", "hall-1",
                                       "-P", broker.password("hall-1"),
                                       "-t", "stiromat/fair/stations/hall-1",
                                       "-m", "online",
                                       "-q", "1",
                                       "-r"};
    arguments.insert(arguments.end(), tls.begin(), tls.end());
    return run("/usr/bin/mosquitto_pub", arguments).status;
}

TEST(EventBrokerScript, ATlsBrokerLetsInTheStationsHoldingItsAuthorityOnly) {
    EventBroker broker(Event, {"hall-1"}, EventBroker::Transport::Tls);
    ASSERT_TRUE(broker.valid());
    ASSERT_TRUE(broker.start());
    const std::vector<std::string> withAuthority{"--cafile", broker.caFile()};
    EXPECT_EQ(publish(broker, "127.0.0.1", withAuthority), 0);
    // Without it the system's authorities do not know the broker; without
    // TLS the broker does not answer; under a name its certificate does not
    // hold, the station does not take it for the broker.
    EXPECT_NE(publish(broker, "127.0.0.1", {"--capath", "/etc/ssl/certs"}), 0);
    EXPECT_NE(publish(broker, "127.0.0.1", {}), 0);
    EXPECT_NE(publish(broker, "localhost", withAuthority), 0);

    // The stations' own client, as the game and the scoreboard have it.
    const TempFolder folder;
    Scoreboard board(broker);
    Station station(broker, folder.file("hall-1.event"), "hall-1");
    const event::Run finished = station.finish("Anna", 95, 20);
    EXPECT_TRUE(waitFor([&] { return board.handedOn().contains(finished.runId); }));
    EXPECT_TRUE(waitFor([&] { return unsentIn(folder.file("hall-1.event")) == 0; }));
}

TEST(EventBrokerScript, WrittenAgainItKeepsItsAuthoritySoThatTheStationsCopiesStayGood) {
    const TempFolder folder;
    const std::vector<std::string> arguments{folder.file("broker"), "fair", "hall-1"};
    ASSERT_EQ(runEventBrokerScript(arguments).status, 0);
    const std::string authority = fileText(folder.file("broker/ca.crt"));
    const std::string certificate = fileText(folder.file("broker/server.crt"));
    std::vector<std::string> more = arguments;
    more.push_back("hall-2");
    ASSERT_EQ(runEventBrokerScript(more).status, 0);
    EXPECT_EQ(fileText(folder.file("broker/ca.crt")), authority);
    EXPECT_NE(fileText(folder.file("broker/server.crt")), certificate);
    EXPECT_EQ(run("/usr/bin/openssl", {"verify", "-CAfile", folder.file("broker/ca.crt"),
                                       folder.file("broker/server.crt")})
                  .status,
              0);
}

} // namespace
} // namespace stiromat::test
