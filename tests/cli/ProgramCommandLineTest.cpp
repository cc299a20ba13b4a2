// SPDX-License-Identifier: GPL-3.0-or-later
// Every program of the package, started as a user starts it and with no
// display: --help and --version answer on standard output with status 0, a
// mistake in one line and the usage on standard error with status 2, and
// the manual page names every option and environment variable that --help
// lists, and says the exit statuses.

#include "support/ChildProcess.h"
#include "support/ShownLanguage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;

// Starts the programs listed in the build's table as child processes and judges them by what they
// print and how they end. run() collects both streams and the exit status into an Answer.
// section() and entryNames() cut the names out of a help, and manualText() and mentions() look
// them up in the manual page. The EveryProgram tests run once for each row of the table, the last
// of them once more for each locale. This limit is handed to each wait on a child, so a program
// that hangs ends in a failed check.
constexpr auto Generous = 30s;

// One row of the table that the build writes: name, program, manual page.
struct Program {
    // Expected at the start of the usage, the version and the mistake line, and also used to name
    // the test.
    std::string name;
    std::string path;
    std::string manualPage;
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

std::vector<Program> programs() {
    std::vector<Program> rows;
    std::ifstream table(PROGRAMS_TABLE);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        Program row;
        // A row counts only with all three fields. The last one takes the rest of the line, and a
        // line that ends right after the second tab is dropped too. A table that cannot be opened
        // gives no rows.
        if (std::getline(fields, row.name, '\t') && std::getline(fields, row.path, '\t') &&
            std::getline(fields, row.manualPage))
            rows.push_back(row);
    }
    return rows;
}

struct Answer {
    // Stays -1 when no end was seen within the limit, which matches neither of the expected
    // statuses 0 and 2.
    int status = -1;
    std::string output;
    std::string errors;
};

Answer run(const Program& program, const std::vector<std::string>& arguments,
           const std::vector<std::string>& locale = {}) {
    // Set to empty so that a test started from a desktop does not lend its display to the program.
    std::vector<std::string> environment{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
    environment.insert(environment.end(), locale.begin(), locale.end());
    ChildProcess child(program.path, arguments, environment, ChildProcess::Errors::Captured);
    Answer answer;
    // The line end is put back after each line, so that the version can be compared as a whole,
    // final newline included.
    while (const auto line = child.readLine(Generous))
        answer.output += *line + "\n";
    answer.errors = child.readErrors(Generous);
    const auto status = child.waitForEnd(Generous);
    // The wait status is a coded word and needs the macros to read it. Death by a signal becomes
    // 128 plus its number, as shells show it: signal 11 gives 139, which cannot be taken for 0 or
    // 2.
    if (status && WIFEXITED(*status))
        answer.status = WEXITSTATUS(*status);
    else if (status && WIFSIGNALED(*status))
        answer.status = 128 + WTERMSIG(*status);
    return answer;
}

// The part of a help that a heading ("Options:") opens, up to a blank line.
std::vector<std::string> section(const std::string& help, const std::string& heading) {
    std::vector<std::string> lines;
    std::istringstream text(help);
    bool inside = false;
    for (std::string line; std::getline(text, line);) {
        // Blank lines ahead of the heading are passed over; the first one after it ends the part.
        if (inside && line.empty())
            break;
        if (inside)
            lines.push_back(line);
        // Set after the line has been stored or skipped, so the heading itself is not among the
        // lines returned.
        inside = inside || line == heading;
    }
    return lines;
}

// The names an entry starts with ("  -h, --help   Show…" gives -h and
// --help); continuation lines start further in and give none.
std::vector<std::string> entryNames(const std::vector<std::string>& lines, const std::regex& name) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        // An entry is indented by exactly two blanks. A third blank marks a continuation line, and
        // the length test comes first because line[2] is read last.
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ')
            continue;
        // The names end at the next double blank: in "  -h, --help   Show" that is at 12, so ten
        // characters from 2 give "-h, --help". Single blanks, as before "<PATH>", do not cut. If
        // the names stand alone on the line, find gives npos and substr takes all that is left.
        const std::string head = line.substr(2, line.find("  ", 2) - 2);
        for (std::sregex_iterator it(head.begin(), head.end(), name), end; it != end; ++it)
            names.push_back(it->str());
    }
    return names;
}

// The manual page's source as its reader sees the words: no font changes,
// "\-" a hyphen.
std::string manualText(const std::string& path) {
    // A page that cannot be read gives an empty text, which the test of the names checks for
    // before searching.
    std::ifstream file(path);
    std::stringstream source;
    source << file.rdbuf();
    // Font changes go first, then the escaped hyphens: "\fB\-\-help\fR" becomes "\-\-help" and
    // then "--help".
    std::string text = std::regex_replace(source.str(), std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return std::regex_replace(text, std::regex(R"(\\c|\\&)"), "");
}

bool mentions(const std::string& text, const std::string& word) {
    // A plain word boundary would not do, since a hyphen counts as one: "-h" has to be missed
    // inside "--help", and "--help" inside "--help-all". The word goes into the pattern with just
    // its hyphens escaped, so it must hold no other special characters; the names taken from the
    // help consist of letters, digits, underscores and hyphens.
    const std::regex whole("(^|[^A-Za-z0-9_-])" + std::regex_replace(word, std::regex("-"), "\\-") +
                           "($|[^A-Za-z0-9_-])");
    return std::regex_search(text, whole);
}

class EveryProgram : public testing::TestWithParam<Program> {};

TEST_P(EveryProgram, AnswersHelpWithoutADisplay) {
    for (const std::string option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const Answer answer = run(GetParam(), {option});
        EXPECT_EQ(answer.status, 0) << answer.errors;
        // rfind from position 0 can match at the very start alone. The blank after the name keeps
        // a longer name with the same beginning from passing.
        EXPECT_EQ(answer.output.rfind("Usage: " + GetParam().name + " ", 0), 0u) << answer.output;
        EXPECT_EQ(answer.errors, "");
        EXPECT_FALSE(section(answer.output, "Options:").empty()) << answer.output;
    }
}

TEST_P(EveryProgram, AnswersVersionWithoutADisplay) {
    for (const std::string option : {"--version", "-v"}) {
        SCOPED_TRACE(option);
        const Answer answer = run(GetParam(), {option});
        EXPECT_EQ(answer.status, 0) << answer.errors;
        EXPECT_EQ(answer.output, GetParam().name + " " STIROMAT_TEST_VERSION "\n");
        EXPECT_EQ(answer.errors, "");
    }
}

TEST_P(EveryProgram, RefusesAMistakeInOneLineWithTheUsage) {
    // "--help=yes" is here because a value given to a switch has to be refused, not answered with
    // the help.
    const std::vector<std::vector<std::string>> mistakes = {
        {"--frobnicate"}, {"-x"}, {"stray"}, {"--help=yes"}};
    for (const auto& arguments : mistakes) {
        SCOPED_TRACE(arguments.front());
        const Answer answer = run(GetParam(), arguments);
        EXPECT_EQ(answer.status, 2) << answer.errors;
        EXPECT_EQ(answer.output, "");
        std::istringstream lines(answer.errors);
        std::string problem;
        std::string usage;
        std::getline(lines, problem);
        std::getline(lines, usage);
        EXPECT_EQ(problem.rfind(GetParam().name + ": ", 0), 0u) << answer.errors;
        EXPECT_EQ(usage.rfind("Usage: " + GetParam().name + " ", 0), 0u) << answer.errors;
    }
}

TEST_P(EveryProgram, ManualPageNamesEverythingHelpLists) {
    const Answer help = run(GetParam(), {"--help"});
    // Stops here on failure, as names cut from a failed help would say nothing about the manual
    // page.
    ASSERT_EQ(help.status, 0);
    const std::string manual = manualText(GetParam().manualPage);
    ASSERT_FALSE(manual.empty()) << GetParam().manualPage;

    const auto options =
        entryNames(section(help.output, "Options:"), std::regex("--?[A-Za-z][\\w-]*"));
    const auto variables =
        entryNames(section(help.output, "Environment:"), std::regex("[A-Z][A-Z0-9_]*"));
    // -h, --help, -v and --version make four. Without this, a help that was cut up wrongly would
    // give an empty list and the loop would pass without checking anything.
    EXPECT_GE(options.size(), 4u) << help.output;
    for (const std::string& option : options)
        EXPECT_TRUE(mentions(manual, option)) << option << " is not in " << GetParam().manualPage;
    for (const std::string& variable : variables)
        EXPECT_TRUE(mentions(manual, variable))
            << variable << " is not in " << GetParam().manualPage;
}

TEST_P(EveryProgram, ManualPageHasTheSectionsAndExitStatuses) {
    const std::string manual = manualText(GetParam().manualPage);
    // Each heading must fill a line of its own, with a line above it.
    for (const std::string heading : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS",
                                      ".SH ENVIRONMENT", ".SH FILES", ".SH EXIT STATUS"})
        EXPECT_NE(manual.find("\n" + heading + "\n"), std::string::npos) << heading;
    // The search for the statuses starts at this heading, so a bold 0 or 2 earlier in the page
    // does not count. Without the heading the position is npos and nothing is found.
    const auto statuses = manual.find("\n.SH EXIT STATUS\n");
    for (const std::string status : {"0", "2"})
        EXPECT_NE(manual.find("\n.B " + status + "\n", statuses), std::string::npos)
            << "exit status " << status;
}

// A locale as the environment says it, and the language it picks.
struct Locale {
    std::vector<std::string> environment;
    language::Language language;
};

// The rows fix the order of precedence: LANGUAGE over LC_ALL, LC_ALL over LC_MESSAGES, and that
// over LANG. German, which has no texts here, falls back to English. Each row sets all four
// variables, empty ones included, so that the tester's own locale cannot decide the outcome.
const Locale Locales[] = {
    {{"LANG=nl_NL.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="}, language::Language::Dutch},
    {{"LANG=en_GB.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="}, language::Language::English},
    {{"LANG=de_DE.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="}, language::Language::English},
    {{"LANG=en_GB.UTF-8", "LC_ALL=", "LC_MESSAGES=nl_BE.UTF-8", "LANGUAGE="},
     language::Language::Dutch},
    {{"LANG=nl_NL.UTF-8", "LC_ALL=en_US.UTF-8", "LC_MESSAGES=", "LANGUAGE="},
     language::Language::English},
    {{"LANG=en_GB.UTF-8", "LC_ALL=nl_NL.UTF-8", "LC_MESSAGES=", "LANGUAGE="},
     language::Language::Dutch},
    {{"LANG=en_GB.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE=nl:en"}, language::Language::Dutch},
};

std::string said(const std::vector<std::string>& environment) {
    std::string text;
    for (const std::string& variable : environment)
        text += variable + " ";
    return text;
}

TEST_P(EveryProgram, HelpAndMistakesInTheSystemsLanguage) {
    for (const Locale& locale : Locales) {
        SCOPED_TRACE(said(locale.environment));
        const bool dutch = locale.language == language::Language::Dutch;
        const Answer help = run(GetParam(), {"--help"}, locale.environment);
        EXPECT_EQ(help.status, 0) << help.errors;
        const std::string usage = dutch ? "Gebruik: " : "Usage: ";
        EXPECT_EQ(help.output.rfind(usage + GetParam().name + " ", 0), 0u) << help.output;
        // The right opening word is not enough: a help that is half translated would still hold
        // words of the other language, and the list has to be empty.
        EXPECT_EQ(otherLanguagesWords(QString::fromStdString(help.output), locale.language),
                  QStringList())
            << help.output;

        const Answer mistake = run(GetParam(), {"--no-such-option"}, locale.environment);
        EXPECT_EQ(mistake.status, 2);
        EXPECT_EQ(otherLanguagesWords(QString::fromStdString(mistake.errors), locale.language),
                  QStringList())
            << mistake.errors;
    }
}

// GoogleTest accepts letters, digits and underscores in these names, so other characters become
// underscores; two programs that differ just in such a character would clash. The cast is needed
// because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Package, EveryProgram, testing::ValuesIn(programs()), [](const auto& row) {
    std::string name = row.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

} // namespace
} // namespace stiromat::test
