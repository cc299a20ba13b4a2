// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/QtArguments.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>

namespace stiromat::cli {

namespace {

// As Qt 6 takes them: QGuiApplication, its X11 platform and QApplication.
constexpr std::array WithValue{QLatin1StringView("platform"),
                               QLatin1StringView("platformpluginpath"),
                               QLatin1StringView("platformtheme"),
                               QLatin1StringView("plugin"),
                               QLatin1StringView("qwindowgeometry"),
                               QLatin1StringView("qwindowicon"),
                               QLatin1StringView("qwindowtitle"),
                               QLatin1StringView("session"),
                               QLatin1StringView("style"),
                               QLatin1StringView("stylesheet"),
                               QLatin1StringView("display"),
                               QLatin1StringView("geometry"),
                               QLatin1StringView("title"),
                               QLatin1StringView("icon"),
                               QLatin1StringView("name"),
                               QLatin1StringView("visual")};
// These names include their equals sign, so that an argument's text up to and including "=" can be
// compared directly.
constexpr std::array WithJoinedValue{QLatin1StringView("style="), QLatin1StringView("stylesheet="),
                                     QLatin1StringView("qmljsdebugger=")};
// Options that stand alone; the argument after one of them is judged by itself.
constexpr std::array Flags{QLatin1StringView("reverse"),     QLatin1StringView("widgetcount"),
                           QLatin1StringView("testability"), QLatin1StringView("qdevel"),
                           QLatin1StringView("dograb"),      QLatin1StringView("nograb")};

// A template because the three tables differ in length. The comparison is exact and
// case-sensitive.
template <std::size_t N>
bool among(const std::array<QLatin1StringView, N>& names, const QString& name) {
    return std::any_of(names.begin(), names.end(),
                       [&name](QLatin1StringView known) { return name == known; });
}

} // namespace

// Each argument lands in exactly one of the two lists, and each list keeps the order of the
// command line.
SplitArguments splitQtArguments(const QStringList& arguments) {
    SplitArguments split;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The first argument is the program's name even if it begins with a dash. Words without a
        // dash stay with the program unless a Qt option before them has taken them as its value.
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--")) {
            split.program << argument;
            // Past "--" every argument is the program's.
            if (i > 0 && argument == QLatin1String("--")) {
                // The "--" itself is kept as well, so that the program's own parser also stops
                // reading options there.
                split.program << arguments.mid(i + 1);
                break;
            }
            continue;
        }
        // For "--style=fusion" the name is "style=fusion" and equals is 5, so the first 6
        // characters, "style=", are looked up among the joined forms.
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // As the last argument such an option has no value to take and falls through to the
        // program's arguments.
        if (among(WithValue, name) && i + 1 < arguments.size()) {
            split.qt << argument << arguments[i + 1];
            // Steps over the value, which would otherwise be sorted again as an argument of its
            // own.
            ++i;
        } else if (among(Flags, name) ||
                   (equals > 0 && among(WithJoinedValue, name.left(equals + 1)))) {
            split.qt << argument;
        } else {
            split.program << argument;
        }
    }
    return split;
}

} // namespace stiromat::cli
