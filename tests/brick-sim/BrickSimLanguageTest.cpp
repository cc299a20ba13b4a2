// SPDX-License-Identifier: GPL-3.0-or-later
// What brick-sim tells a person, in the system's language: a mistake on its
// command line, a firmware image it cannot run, an address it cannot listen
// on, no display, a course it cannot read and a warning as it starts; and
// the verbose log of the emulated board, whose own words follow the
// language while its times, the outputs' names and the wire's text stay as
// they are. The line that gives the port stays English for the scripts
// that read it. Run once under a Dutch and once under an English locale,
// and brick-sim is started in the same.

#include "ServedBoard.h"

#include "support/ShownLanguage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sys/wait.h>

namespace stiromat::test {
namespace {

// A line in each language. In it "…" stands for the system's own words,
// which come from the C library and not the catalogue, and {folder},
// {taken} and {address} for what the test fills in.
struct Said {
    std::string english;
    std::string dutch;
};

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // How it ends; nothing for a brick-sim that serves.
    std::optional<int> status;
    // The first line on its standard error.
    Said firstError;
    // Whether the usage follows it, as it follows a mistake on the command
    // line.
    bool usage = false;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::string replaced(std::string text, const std::string& place, const std::string& value) {
    for (auto at = text.find(place); at != std::string::npos;
         at = text.find(place, at + value.size()))
        text.replace(at, place.size(), value);
    return text;
}

// Whether the line is the pattern, each "…" in it some text.
bool matches(const std::string& line, const std::string& pattern) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string expression;
    std::size_t start = 0;
    for (std::size_t at; (at = pattern.find("…", start)) != std::string::npos;
         start = at + std::string("…").size())
        expression += std::regex_replace(pattern.substr(start, at - start), special, "\\$&") + ".+";
    expression += std::regex_replace(pattern.substr(start), special, "\\$&");
    return std::regex_match(line, std::regex(expression));
}

bool dutchRun() {
    return languageOfThisRun() == language::Language::Dutch;
}

// This run's locale, for brick-sim.
std::vector<std::string> locale() {
    return {dutchRun() ? "LANG=nl_NL.UTF-8" : "LANG=en_GB.UTF-8"};
}

class BrickSimTells : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.valid());
        std::ofstream(folder_.file("junk.hex")) << "this is no firmware\n";
        // One byte just past the ATmega328P's 32 KiB of flash.
        std::ofstream(folder_.file("big.hex")) << ":01800000007F\n:00000001FF\n";
        // A port that another program listens on.
        taken_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(taken_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(taken_, 1), 0);
        ASSERT_EQ(::getsockname(taken_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = std::to_string(ntohs(address.sin_port));
    }
    void TearDown() override {
        if (taken_ >= 0)
            ::close(taken_);
    }

    std::string filled(const std::string& text) const {
        return replaced(replaced(text, "{folder}", folder_.path().string()), "{taken}", port_);
    }

    TempFolder folder_;
    int taken_ = -1;
    std::string port_;
};

TEST_P(BrickSimTells, ThePersonInTheSystemsLanguage) {
    const Case& c = GetParam();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(filled(argument));
    std::vector<std::string> environment = {
        "STIROMAT_COURSE=", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
    const std::vector<std::string> own = locale();
    environment.insert(environment.end(), own.begin(), own.end());
    ChildProcess program(BRICK_SIM_PROGRAM, arguments, environment, ChildProcess::Errors::Captured);

    std::string expected = filled(dutchRun() ? c.firstError.dutch : c.firstError.english);
    if (!c.status) {
        const std::string prefix = "Listening on ";
        const auto announced = program.readLine(30s);
        ASSERT_TRUE(announced && announced->starts_with(prefix)) << announced.value_or("");
        expected = replaced(expected, "{address}", announced->substr(prefix.size()));
    }
    const std::string first = program.readErrorLine(30s).value_or("");
    EXPECT_TRUE(matches(first, expected)) << first << "\nis not\n" << expected;
    if (c.usage) {
        const std::string usage = program.readErrorLine(30s).value_or("");
        EXPECT_TRUE(usage.starts_with(dutchRun() ? "Gebruik: brick-sim " : "Usage: brick-sim "))
            << usage;
    }
    if (!c.status)
        return;
    const auto status = program.waitForEnd(30s);
    ASSERT_TRUE(status && WIFEXITED(*status)) << "still running, or ended by a signal";
    EXPECT_EQ(WEXITSTATUS(*status), *c.status);
}

const Case Cases[] = {
    {"unknownOption",
     {"--frobnicate"},
     2,
     {"brick-sim: Unknown option 'frobnicate'.", "brick-sim: Onbekende optie 'frobnicate'."},
     true},
    {"portOutOfRange",
     {"--listen", "70000"},
     2,
     {"brick-sim: the port in the listen address \"70000\" is not a number from 0 to 65535",
      "brick-sim: de poort in het luisteradres \"70000\" is geen getal van 0 tot 65535"},
     true},
    {"noHost",
     {"--listen", ":5055"},
     2,
     {"brick-sim: no host in the listen address \":5055\"",
      "brick-sim: geen host in het luisteradres \":5055\""},
     true},
    {"portTaken",
     {"--headless", "--listen", "127.0.0.1:{taken}"},
     1,
     {"brick-sim: cannot listen on 127.0.0.1:{taken}: …",
      "brick-sim: kan niet luisteren op 127.0.0.1:{taken}: …"}},
    {"imageIsAFolder",
     {"--board", "{folder}"},
     2,
     {"brick-sim: {folder}: is a directory, not a firmware image",
      "brick-sim: {folder}: is een map, geen firmware-image"}},
    {"imageMissing",
     {"--board", "{folder}/none.hex"},
     2,
     {"brick-sim: {folder}/none.hex: cannot open: …",
      "brick-sim: {folder}/none.hex: kan niet openen: …"}},
    {"imageNotIntelHex",
     {"--board", "{folder}/junk.hex"},
     2,
     {"brick-sim: {folder}/junk.hex: line 1: not an Intel HEX record",
      "brick-sim: {folder}/junk.hex: regel 1: geen Intel HEX-record"}},
    {"imageTooBig",
     {"--board", "{folder}/big.hex"},
     2,
     {"brick-sim: {folder}/big.hex: line 1: the image does not fit the ATmega328P's 32768 "
      "bytes of flash (this record ends at byte 32769)",
      "brick-sim: {folder}/big.hex: regel 1: het image past niet in de 32768 bytes flash van de "
      "ATmega328P (dit record eindigt bij byte 32769)"}},
    {"noDisplay",
     {"--listen", "127.0.0.1:0"},
     1,
     {"brick-sim: no display for the course window; start it with --headless to serve "
      "without one",
      "brick-sim: geen beeldscherm voor het parcoursvenster; start met --headless om zonder te "
      "serveren"}},
    {"courseMissing",
     {"--headless", "--listen", "127.0.0.1:0", "--course", "{folder}/none"},
     std::nullopt,
     {"brick-sim: cannot read {folder}/none.txt: …; driving the default course instead",
      "brick-sim: kan {folder}/none.txt niet lezen: …; in plaats daarvan wordt het "
      "standaardparcours gereden"}},
    {"notLoopback",
     {"--headless", "--listen", "0.0.0.0:0"},
     std::nullopt,
     {"brick-sim: warning: listening on {address}, which is not loopback: anyone who can "
      "reach that address can drive the model",
      "brick-sim: waarschuwing: luistert op {address}, dat geen loopback is: iedereen die dat "
      "adres kan bereiken, kan het model besturen"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrickSimTells, ::testing::ValuesIn(Cases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The emulated board's log: resets and output changes in the language, the
// lines either way as the wire has them.
TEST(BrickSimLog, SaysTheBoardsWordsInTheSystemsLanguage) {
    if (!built(BRICK_HEX))
        GTEST_SKIP() << "the brick firmware was not built";
    const bool dutch = dutchRun();
    ServedBoard served(BRICK_HEX, ServedBoard::Log::Verbose, ServedBoard::Window::None,
                       ServedBoard::Reach::Pty, locale());
    ASSERT_FALSE(served.device.empty()) << "brick-sim gave no device";
    std::vector<std::string> said;
    const auto await = [&](std::vector<std::string> texts) {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!texts.empty() && std::chrono::steady_clock::now() < giveUp)
            for (const ServedBoard::LogLine& line : served.log(50ms)) {
                said.push_back(line.text);
                std::erase(texts, line.text);
            }
        return texts;
    };
    {
        StreamClient client(served.device);
        ASSERT_TRUE(client.isOpen());
        EXPECT_EQ(client.ask("1 cmd 2 0 dir 2,1"), "1 ok 0");
        EXPECT_EQ(client.ask("2 cmd 2 0 out 2,1"), "2 ok 0");
        EXPECT_EQ(client.ask("3 cmd 2 0 dir 0,1"), "3 ok 0");
        EXPECT_EQ(await({dutch ? "reset: er kwam een client" : "reset: a client came",
                         "> # stiromat brick, link protocol 1", "< 2 cmd 2 0 out 2,1", "> 2 ok 0",
                         dutch ? "A aan, vooruit" : "A on forwards",
                         dutch ? "A aan, achteruit" : "A on backwards"}),
                  std::vector<std::string>());
    }
    EXPECT_EQ(await({dutch ? "reset: de client is weg" : "reset: the client left",
                     dutch ? "A uit" : "A off"}),
              std::vector<std::string>());
    // Every line of its own, not only those above, is one the catalogue
    // gives in the language.
    const ShownLanguage shown(languageOfThisRun());
    for (const std::string& text : said) {
        const bool wire = text.starts_with("< ") || text.starts_with("> ");
        EXPECT_TRUE(wire || shown.speaks(QString::fromStdString(text))) << text;
    }
}

} // namespace
} // namespace stiromat::test
