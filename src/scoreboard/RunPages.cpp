// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/RunPages.h"

#include "language/Catalogue.h"
#include "scoreboard/LiveBoard.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace stiromat::scoreboard {

namespace {

// Turns the token of an address into the HTML page of one run. The constructor loads the template
// once from the built-in resources. At a request page() first has learn() bring the token table up
// to date if the board has changed, then finds the run in the present ranking and lets filled()
// put its values into the template. The table thus grows when a page is asked for, not at each
// change of the board.
QString say(const char* text) {
    return language::translate("RunPages", text);
}

// Each {{name}} of the template as the values give it, escaped; in one
// pass, so that nothing a player typed is ever read as a place to fill.
QByteArray filled(const QByteArray& page, const std::map<QByteArray, QString>& values) {
    QByteArray out;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = page.indexOf("{{", at);
        const qsizetype close = open < 0 ? -1 : page.indexOf("}}", open);
        // No further place to fill, or one that is never closed: what is left of the template is
        // copied as it stands.
        if (close < 0)
            break;
        // For "a{{name}}b" open is 1 and close 7: "a" is copied, the key is the 4 bytes from 3,
        // "name", and the search goes on at 9, in the template and not in the value just written.
        out += page.mid(at, open - at);
        const auto value = values.find(page.mid(open + 2, close - open - 2));
        if (value == values.end())
            throw std::logic_error("the run page has no value for " +
                                   page.mid(open, close + 2 - open).toStdString());
        out += value->second.toHtmlEscaped().toUtf8();
        at = close + 2;
    }
    return out + page.mid(at);
}

// The finish in the hall's time, as the language writes a date.
QString finishedText(const std::string& finished) {
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(finished), Qt::ISODateWithMs);
    // A finish that cannot be read leaves its field blank; the rest of the page is still shown.
    if (!time.isValid())
        return {};
    const QLocale locale(language::spoken() == language::Language::Dutch ? QLocale::Dutch
                                                                         : QLocale::English,
                         language::spoken() == language::Language::Dutch ? QLocale::Netherlands
                                                                         : QLocale::UnitedKingdom);
    return locale.toString(time.toLocalTime(), QStringLiteral("d MMMM yyyy, HH:mm"));
}

} // namespace

RunPages::RunPages(const LiveBoard& board, RunTokens tokens, QObject* parent)
    : QObject(parent), board_(board), tokens_(std::move(tokens)) {
    QFile file(QStringLiteral(":/scoreboard/page/run.html"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the run page is not built in");
    template_ = file.readAll();
    // Every run the board takes changes what it shows, its count of runs.
    connect(&board, &LiveBoard::changed, this, [this] { stale_ = true; });
}

void RunPages::learn() {
    // Only an id not seen before has its token computed, as insert() tells by its second value.
    // Nothing is taken out again, so runs_ may name a run that has left the board.
    for (const RankedRun& ranked : board_.board().ranked())
        if (known_.insert(ranked.run.runId).second)
            runs_.insert(tokens_.token(ranked.run.runId), ranked.run.runId);
    stale_ = false;
}

std::optional<QByteArray> RunPages::page(const QString& token) {
    // Text of another length can be no token, so it costs neither a learn() nor a lookup.
    if (token.size() != RunTokens::Length)
        return std::nullopt;
    if (stale_)
        learn();
    const auto id = runs_.constFind(token);
    if (id == runs_.constEnd())
        return std::nullopt;
    const auto& ranked = board_.board().ranked();
    // Looked up in the ranking at each request: the place may have changed since the token was
    // learned, and the run may be gone.
    const auto run = std::find_if(ranked.begin(), ranked.end(),
                                  [&](const RankedRun& each) { return each.run.runId == *id; });
    if (run == ranked.end())
        return std::nullopt;
    // Kept as typed here, since filled() escapes each value; escaping twice would show the
    // entities themselves.
    const QString name = QString::fromStdString(run->run.name);
    const QString title = language::translate("RunPages", "Result of %1").arg(name);
    return filled(
        template_,
        {{"lang", language::codeOf(language::spoken())},
         {"title", title_.isEmpty() ? title : title + " · " + title_},
         {"event", title_},
         {"name", name},
         {"place",
          language::translate("RunPages", "Place %1 of %2").arg(run->rank).arg(ranked.size())},
         {"scoreWord", say(QT_TRANSLATE_NOOP("RunPages", "Score"))},
         {"score", QString::number(run->run.score)},
         {"secondsWord", say(QT_TRANSLATE_NOOP("RunPages", "Seconds"))},
         {"seconds", QString::number(run->run.seconds)},
         {"pointsWord", say(QT_TRANSLATE_NOOP("RunPages", "Penalty points"))},
         {"points", QString::number(run->run.points)},
         {"stationWord", say(QT_TRANSLATE_NOOP("RunPages", "Station"))},
         {"station", QString::fromStdString(run->run.station)},
         {"finishedWord", say(QT_TRANSLATE_NOOP("RunPages", "Finished"))},
         {"finished", finishedText(run->run.finished)},
         {"boardWord", say(QT_TRANSLATE_NOOP("RunPages", "All scores"))}});
}

} // namespace stiromat::scoreboard
