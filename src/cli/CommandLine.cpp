// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include "language/Catalogue.h"

#include <algorithm>
#include <cstdio>

namespace stiromat::cli {

namespace {

// The parser's own complaint in the language spoken: Qt words it in English
// while there is no application object, as there is none yet here.
QString parserComplaint(const QString& english) {
    // The English texts must match Qt's own wording character for character, as they serve both to
    // recognise a complaint and as the key of its translation; QT_TRANSLATE_NOOP only marks them
    // for the catalogue.
    static const char* const complaints[] = {
        QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
        QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
        QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
        QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
    };
    for (const char* complaint : complaints) {
        const QString pattern = QString::fromUtf8(complaint);
        // For "Unknown option '%1'." before is "Unknown option '" and after is "'.", so "Unknown
        // option 'foo'." yields foo for the translated pattern.
        const QString before = pattern.section(QStringLiteral("%1"), 0, 0);
        const QString after = pattern.section(QStringLiteral("%1"), 1);
        // The strict size test asks for at least one character in place of %1 and keeps before and
        // after from matching the same characters.
        if (english.size() > before.size() + after.size() && english.startsWith(before) &&
            english.endsWith(after))
            return language::translate("QCommandLineParser", complaint)
                .arg(english.mid(before.size(), english.size() - before.size() - after.size()));
    }
    // A complaint that fits no pattern is passed on in English rather than lost.
    return english;
}

// Past this the names stand on a line of their own, above the description.
constexpr qsizetype LongestNameColumn = 28;

// The words of text in lines of at most width characters, the first
// starting after first, the others indented by indent; a word longer than
// a line stands alone.
QString wrapped(const QString& first, const QString& text, qsizetype indent) {
    QString result = first;
    qsizetype column = first.size();
    // Tells whether a word stands on the current line yet; column cannot, since first or the
    // indent already fills part of it. It keeps a blank from following the indent and a too long
    // word from breaking an empty line.
    bool lineEmpty = true;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word. With a Width of 79 and column at 70, a word of 8
        // ends exactly at 79 and stays; one of 9 goes to the next line.
        if (!lineEmpty && column + 1 + word.size() > CommandLine::Width) {
            result += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += word.size();
        lineEmpty = false;
    }
    return result + QLatin1Char('\n');
}

// Gives "-h, --help" for the names h and help, and adds " <NAME>" when the option takes a value
// called NAME. help() measures its column with this same text, so both must change together.
QString names(const QCommandLineOption& option) {
    QStringList dashed;
    for (const QString& name : option.names())
        dashed << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString text = dashed.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += QStringLiteral(" <%1>").arg(option.valueName());
    return text;
}

// One entry of a list: its names in a column, the description beside.
QString entry(const QString& name, const QString& description, qsizetype column) {
    const QString indented = QStringLiteral("  ") + name;
    // Two blanks must remain between the names and the description. At column 16 a name of 12
    // characters still fits (2 + 12 + 2); one of 13 gets its own line, with the description
    // starting below at the column.
    if (indented.size() + 2 > column)
        return indented + QLatin1Char('\n') +
               wrapped(QString(column, QLatin1Char(' ')), description, column);
    return wrapped(indented.leftJustified(column), description, column);
}

} // namespace

// The program's name stays in front, because both the parser and splitQtArguments() treat the
// first argument as the name and not as an option.
QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int finish(const Exit& exit) {
    const QByteArray text = exit.text.toLocal8Bit();
    std::fputs(text.constData(), exit.status == 0 ? stdout : stderr);
    return exit.status;
}

// Help and version are registered first, so they head the help and the usage; parse() asks for
// them by these long names.
CommandLine::CommandLine(QString program, QString summary)
    : program_(std::move(program)), summary_(std::move(summary)) {
    addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                 language::translate("CommandLine", "Show this help and end.")));
    addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                 language::translate("CommandLine", "Show the version and end.")));
}

// The option is kept twice: the parser needs it to read the arguments, and options_ keeps the
// order of adding for help() and usage(). Options must be added before parse() is called.
void CommandLine::addOption(const QCommandLineOption& option) {
    options_.append(option);
    parser_.addOption(option);
}

void CommandLine::addVariable(const QString& name, const QString& description) {
    variables_.append({name, description});
}

void CommandLine::addNote(const QString& paragraph) {
    notes_.append(paragraph);
}

std::optional<Exit> CommandLine::parse(const QStringList& arguments) {
    // Errors of syntax come first, so an unknown option is a mistake even beside --help. After
    // that help wins over version, and both win over a stray argument.
    if (!parser_.parse(arguments))
        return mistake(parserComplaint(parser_.errorText()));
    if (parser_.isSet(QStringLiteral("help")))
        return Exit{0, help()};
    if (parser_.isSet(QStringLiteral("version")))
        return Exit{0, version() + QLatin1Char('\n')};
    if (const QStringList stray = parser_.positionalArguments(); !stray.isEmpty())
        return mistake(
            language::translate("CommandLine", "Unexpected argument '%1'.").arg(stray.first()));
    return std::nullopt;
}

bool CommandLine::isSet(const QString& name) const {
    return parser_.isSet(name);
}

QString CommandLine::value(const QString& name) const {
    return parser_.value(name);
}

// Also open to the program for values it rejects itself, so that its complaints look like the
// parser's and end with the same status.
Exit CommandLine::mistake(const QString& problem) const {
    return {Mistake,
            program_ + QStringLiteral(": ") + problem + QLatin1Char('\n') + usage() +
                language::translate("CommandLine", "Try '%1 --help' for more.").arg(program_) +
                QLatin1Char('\n')};
}

QString CommandLine::help() const {
    // The longest name sets the column up to a limit: 20 characters give column 24, while 40 are
    // cut to 28 and give 32, and entry() then puts the long name on a line of its own.
    qsizetype longest = 0;
    for (const QCommandLineOption& option : options_)
        longest = std::max(longest, names(option).size());
    for (const auto& variable : variables_)
        longest = std::max(longest, variable.first.size());
    // Two spaces in front, two between the names and the description.
    const qsizetype column = std::min(longest, LongestNameColumn) + 4;

    QString text = usage() + QLatin1Char('\n') + wrapped({}, summary_, 0);
    text += QLatin1Char('\n') + language::translate("CommandLine", "Options:") + QLatin1Char('\n');
    for (const QCommandLineOption& option : options_)
        if (!(option.flags() & QCommandLineOption::HiddenFromHelp))
            text += entry(names(option), option.description(), column);
    // The heading appears only when there is something to list below it.
    if (!variables_.isEmpty()) {
        text += QLatin1Char('\n') + language::translate("CommandLine", "Environment:") +
                QLatin1Char('\n');
        for (const auto& [name, description] : variables_)
            text += entry(name, description, column);
    }
    for (const QString& note : notes_)
        text += QLatin1Char('\n') + wrapped({}, note, 0);
    return text;
}

QString CommandLine::usage() const {
    const QString start = language::translate("CommandLine", "Usage: %1").arg(program_);
    QString line = start;
    QString text;
    for (const QCommandLineOption& option : options_) {
        if (option.flags() & QCommandLineOption::HiddenFromHelp)
            continue;
        // The last name is shown, so an option with a short and a long name should list the long
        // one last, as h and help do.
        const QString name = option.names().constLast();
        QString part = (name.size() == 1 ? QStringLiteral("[-") : QStringLiteral("[--")) + name;
        if (!option.valueName().isEmpty())
            part += QStringLiteral(" <%1>").arg(option.valueName());
        part += QLatin1Char(']');
        // The full line moves to text and the next starts with as many blanks as start has
        // characters. After "Usage: prog", 11 characters long, the brackets on later lines align
        // under the first one.
        if (line.size() + 1 + part.size() > Width) {
            text += line + QLatin1Char('\n');
            line = QString(start.size(), QLatin1Char(' '));
        }
        line += QLatin1Char(' ') + part;
    }
    // The line still being filled has not reached text yet and must be added here.
    return text + line + QLatin1Char('\n');
}

QString CommandLine::version() const {
    return program_ + QStringLiteral(" ") + QStringLiteral(STIROMAT_VERSION);
}

} // namespace stiromat::cli
