// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EventRecordHost.h"

#include "app/EventOptions.h"
#include "base/Failure.h"
#include "base/Texts.h"
#include "event/GameRecord.h"
#include "event/RecordFailure.h"
#include "event/RescueFile.h"
#include "form/Form.h"
#include "language/Catalogue.h"

#include <QMessageBox>
#include <QPushButton>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace stiromat {

namespace {

// The record's own words for what went wrong, in the language spoken, with
// the file named in front as the record names it.
QString describe(const Failure& failure, const std::string& path) {
    // Where the cause is the failure's whole description, it stands without the path; a cause that
    // differs from it gets the path in front.
    const std::string cause = event::causeOf(failure, path);
    const QString said = language::translate("RecordFailure", cause.c_str());
    return cause == failure.description() ? said : QString::fromStdString(path) + ": " + said;
}

// The message is an argument of the format and not the format itself, so a percent sign in a
// file's path is printed as it stands.
void say(const QString& message) {
    std::fprintf(stderr, "stiromat: %s\n", qPrintable(message));
}

void refuse(const QString& message) {
    say(message);
    QMessageBox::critical(nullptr, Texts::BoxTitle, message);
}

void warn(const QString& message) {
    say(message);
    QMessageBox::warning(nullptr, Texts::BoxTitle, message);
}

// Whether the organiser takes the rescued runs back into the record now.
bool takeBack(std::size_t runs, const std::string& record, const std::string& file) {
    // arg() fills the lowest placeholder still open. The plural spends %1 on the count here, which
    // leaves %2 for the record's path; the singular has no count to fill in, so there the path is
    // %1. One call further down serves both.
    const QString said =
        runs == 1 ? language::translate("EventRecordHost",
                                        "1 run was rescued when the game last ended before it "
                                        "could be saved in the event record %1.")
                  : language::translate("EventRecordHost",
                                        "%1 runs were rescued when the game last ended before "
                                        "they could be saved in the event record %2.")
                        .arg(runs);
    QMessageBox box(QMessageBox::Question, Texts::BoxTitle,
                    said.arg(QString::fromStdString(record)), QMessageBox::NoButton);
    box.setInformativeText(
        language::translate(
            "EventRecordHost",
            "Take them into the record now? Not now, they stay in %1 and are offered "
            "again at the next start.")
            .arg(QString::fromStdString(file)));
    QPushButton* take = box.addButton(language::translate("EventRecordHost", "Take them in"),
                                      QMessageBox::AcceptRole);
    QPushButton* later =
        box.addButton(language::translate("EventRecordHost", "Not now"), QMessageBox::RejectRole);
    box.setDefaultButton(take);
    box.setEscapeButton(later);
    box.exec();
    // Only the take button means yes. Escape, or a box that QuitOnSignal dismisses with reject(),
    // counts as not now, and the runs stay in the file.
    return box.clickedButton() == take;
}

// The host whose runs are rescued should the program end through exit():
// Qt's X11 platform ends it so, from within the event loop, when its
// display goes away, as at a logout; main never gets to its end then.
EventRecordHost* rescuedAtExit = nullptr;

// std::atexit takes a plain function without arguments, so the host is reached through the pointer
// above, which is null once that host is gone.
void rescueAtExit() {
    if (rescuedAtExit)
        rescuedAtExit->rescueWaitingRuns();
}

} // namespace

EventRecordHost::EventRecordHost() {
    // Sets the pace only; the timer starts in saveWaitingRunsOf, once there is a form to ask.
    retry_.setInterval(1000);
}

EventRecordHost::~EventRecordHost() {
    // Another host may have opened since and put itself here, so a host clears the pointer only if
    // it is its own. Left uncleared, the pointer would lead the exit handler to a destroyed host.
    if (rescuedAtExit == this)
        rescuedAtExit = nullptr;
}

// Without a path this succeeds with record_ null. The other methods take that as no record:
// record() hands out the one that keeps nothing, and the saving and rescuing calls return at once.
bool EventRecordHost::open(const EventOptions& options) {
    if (options.recordPath.empty())
        return true;
#ifndef _WIN32
    // A file size limit then fails the write, which the record survives,
    // instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The constructor reports an unusable file by throwing. Nothing else has been set by then, so
    // after a refusal the host is as if never opened and no exit handler points to it.
    try {
        record_ = std::make_unique<event::GameRecord>(options.recordPath, options.station);
    } catch (const Failure& failure) {
        refuse(describe(failure, options.recordPath));
        return false;
    }
    // The path and the folder must both be set before the rescued runs are offered, because the
    // rescue file is found from the two together.
    recordPath_ = options.recordPath;
    rescueFolder_ = event::RescueFile::folderOf(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    offerRescuedRuns();
    // Skipped while a host is already registered. Should a later host register the function a
    // second time, the second call finds rescued_ set and does nothing.
    if (!rescuedAtExit)
        std::atexit(rescueAtExit);
    rescuedAtExit = this;
    return true;
}

// Reads the file, asks, takes the runs in and only then removes the file. Each failure on the way
// ends in a warning and a return with the file still there, so the runs can be offered again; none
// of them keeps the game from starting.
void EventRecordHost::offerRescuedRuns() {
    if (rescueFolder_.empty())
        return;
    event::RescueFile file(rescueFolder_, recordPath_);
    if (!file.exists())
        return;
    std::vector<event::Run> runs;
    try {
        runs = file.runs();
    } catch (const Failure& failure) {
        warn(language::translate(
                 "EventRecordHost",
                 "The rescued runs cannot be read: %1. The file is left where it is.")
                 .arg(describe(failure, file.path())));
        return;
    }
    if (!takeBack(runs.size(), recordPath_, file.path()))
        return;
    std::size_t added = 0;
    try {
        // Returns how many runs were new to the record. With 5 runs in the file and 3 added, the
        // message below says 3, and 2 that were in it already.
        added = record_->takeIn(runs);
    } catch (const Failure& failure) {
        warn(language::translate(
                 "EventRecordHost",
                 "The rescued runs cannot be taken into the record: %1. They stay in %2 "
                 "and are offered again at the next start.")
                 .arg(describe(failure, recordPath_))
                 .arg(QString::fromStdString(file.path())));
        return;
    }
    say(language::translate("EventRecordHost",
                            "Rescued runs taken into the event record: %1 (%2 of them were in "
                            "it already).")
            .arg(added)
            .arg(runs.size() - added));
    try {
        // The file goes last, when the record has its runs. Removing it any earlier would lose
        // them if takeIn failed.
        file.remove();
    } catch (const Failure& failure) {
        warn(language::translate("EventRecordHost",
                                 "%1. Its runs are in the record now; the file is offered "
                                 "again at the next start, and they are not added twice.")
                 .arg(describe(failure, file.path())));
    }
}

EventRecordInterface& EventRecordHost::record() {
    if (record_)
        return *record_;
    return NoEventRecord::instance();
}

// The timer's connection keeps a reference to the form, so the form must live for as long as the
// timer can fire. Call this once: a second call would add a second connection, and each tick would
// then try twice.
void EventRecordHost::saveWaitingRunsOf(Form& form) {
    if (!record_)
        return;
    // The organiser's terminal keeps what the line said once the line says
    // something else.
    form.tellRecordNoticesTo([](const std::string& line) { say(QString::fromStdString(line)); });
    QObject::connect(&retry_, &QTimer::timeout, [&form] { form.saveWaitingRuns(); });
    retry_.start();
}

void EventRecordHost::rescueWaitingRuns() {
    if (!record_ || rescued_)
        return;
    // Set before the work starts, so that a later call, such as the exit handler's after main has
    // already rescued, returns at the check above. Without an open record the flag stays unset.
    rescued_ = true;
    // The form makes no more tries from here on; the record's own last try takes over.
    retry_.stop();
    if (rescueFolder_.empty()) {
        // Without a place for the file, the last try is all there is.
        const event::RescueReport report = record_->rescue(nullptr);
        if (report.lost > 0)
            say(language::translate(
                    "EventRecordHost",
                    "Runs not saved in the event record: %1, and there is no place for a "
                    "rescue file (neither XDG_STATE_HOME nor HOME is set): they are lost.")
                    .arg(report.lost));
        return;
    }
    event::RescueFile file(rescueFolder_, recordPath_);
    const event::RescueReport report = record_->rescue(&file);
    // This message and the next do not exclude each other: some runs may have reached the rescue
    // file before a failure, and then both are printed.
    if (report.rescued > 0)
        say(language::translate("EventRecordHost",
                                "Runs not saved in the event record: %1; they are kept in %2 and "
                                "offered to the record at its next start.")
                .arg(report.rescued)
                .arg(QString::fromStdString(file.path())));
    if (report.failure)
        say(language::translate("EventRecordHost",
                                "Runs kept neither in the event record nor in the rescue file: %1 "
                                "(%2). They are lost.")
                .arg(report.lost)
                .arg(describe(*report.failure, file.path())));
}

} // namespace stiromat
