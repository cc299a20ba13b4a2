// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace stiromat::cli {

// What a command line asks of a program instead of its work: a text to
// print and the status to end with.
struct Exit {
    int status = 0;
    QString text;
};

// The arguments main was given, as Qt reads them.
QStringList argumentsOf(int argc, char* argv[]);

// Prints the text, to standard output for status 0 and to standard error
// otherwise, and gives the status for main to return.
int finish(const Exit& exit);

// A program's command line, read as every program of the package reads it:
// "--name VALUE" and "--name=VALUE" alike; -h/--help prints the usage, the
// options and the environment variables the program reads, -v/--version
// the program and its version, both with status 0; an unknown option, a
// missing value or a stray argument gives one line saying so and the usage,
// with status 2. What an option means and whether its value is good are the
// program's to say (mistake()).
class CommandLine {
public:
    static constexpr int Mistake = 2;
    static constexpr int Width = 79;

    CommandLine(QString program, QString summary);

    void addOption(const QCommandLineOption& option);
    void addVariable(const QString& name, const QString& description);
    // A paragraph that closes the help.
    void addNote(const QString& paragraph);

    // Reads the arguments, the program's name first. Nothing when the
    // program is to go on; the help, the version or a mistake otherwise.
    std::optional<Exit> parse(const QStringList& arguments);
    bool isSet(const QString& name) const;
    // The last value given for the option.
    QString value(const QString& name) const;

    // A value the program cannot use: the problem in one line, then the
    // usage.
    Exit mistake(const QString& problem) const;

    QString help() const;
    QString usage() const;
    QString version() const;

private:
    QString program_;
    QString summary_;
    QList<QCommandLineOption> options_;
    QList<std::pair<QString, QString>> variables_;
    QStringList notes_;
    QCommandLineParser parser_;
};

} // namespace stiromat::cli
