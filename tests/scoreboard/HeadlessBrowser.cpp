// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadlessBrowser.h"

#include "Fetch.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace stiromat::scoreboard::test {

namespace {

using namespace std::chrono_literals;

constexpr const char* Chromium = "/usr/lib/chromium/chromium";
constexpr const char* Driver = "/usr/bin/chromedriver";

} // namespace

bool HeadlessBrowser::installed() {
    return QFileInfo(Chromium).isExecutable() && QFileInfo(Driver).isExecutable();
}

HeadlessBrowser::HeadlessBrowser(Kind kind, int width, int height) {
    // Port 0 lets chromedriver take a free port, so several can run at once; the port it got is
    // read from its output below.
    driver_ = std::make_unique<stiromat::test::ChildProcess>(Driver,
                                                             std::vector<std::string>{"--port=0"});
    const std::string started = "was started successfully on port ";
    // Lines before the announcement are skipped. When readLine() gives nothing, the loop ends with
    // base_ still empty, which the check below turns into an error.
    while (const auto line = driver_->readLine(30s)) {
        if (const auto at = line->find(started); at != std::string::npos) {
            const std::string port = line->substr(at + started.size());
            // The number ends at the full stop, so of "40123." only 40123 is kept.
            base_ = "http://127.0.0.1:" + QString::fromStdString(port.substr(0, port.find('.')));
            break;
        }
    }
    if (base_.isEmpty())
        throw std::runtime_error("chromedriver did not start");

    // The profile path keeps the browser's data in the temporary folder, and it is also what the
    // destructor knows the browser by.
    QJsonObject options{
        {"binary", Chromium},
        {"args", QJsonArray{"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                            "--no-first-run", "--disable-background-networking",
                            "--disable-component-update", "--disable-sync",
                            "--user-data-dir=" + profile_.path(),
                            QString("--window-size=%1,%2").arg(width).arg(height)}}};
    // The page is laid out at exactly this size; a phone also as a phone
    // lays it out, by its viewport.
    options["mobileEmulation"] =
        QJsonObject{{"deviceMetrics", QJsonObject{{"width", width},
                                                  {"height", height},
                                                  {"pixelRatio", kind == Kind::Phone ? 2 : 1},
                                                  {"mobile", kind == Kind::Phone}}}};
    const QJsonValue created =
        call("POST", "/session",
             {{"capabilities",
               QJsonObject{{"alwaysMatch", QJsonObject{{"goog:chromeOptions", options}}}}}});
    session_ = created["sessionId"].toString();
    // Without this capability the number is 0, and the destructor then kills nothing.
    browserPid_ = created["capabilities"]["goog:processID"].toInteger();
    if (session_.isEmpty())
        throw std::runtime_error("chromedriver made no session");
}

// Ending the session comes first, so that the browser can close by itself. profile_ and driver_
// are destroyed after this body, driver_ first, so the profile folder outlasts the driver.
HeadlessBrowser::~HeadlessBrowser() {
    try {
        if (!session_.isEmpty())
            call("DELETE", "/session/" + session_);
    } catch (const std::runtime_error&) {
        // The browser is ended below all the same.
    }
    // A browser that outlived its session is ours only when it runs on our
    // profile.
    if (browserPid_ > 0) {
        // Process numbers are reused, so the number alone does not prove whose process it is. For
        // a browser already gone there is no such file, and open() fails.
        QFile commandLine(QString("/proc/%1/cmdline").arg(browserPid_));
        if (commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().contains(profile_.path().toUtf8()))
            ::kill(static_cast<pid_t>(browserPid_), SIGKILL);
    }
}

void HeadlessBrowser::open(const QString& url) {
    call("POST", "/session/" + session_ + "/url", {{"url", url}});
}

QJsonValue HeadlessBrowser::run(const QString& script, const QJsonArray& arguments) {
    return call("POST", "/session/" + session_ + "/execute/sync",
                {{"script", script}, {"args", arguments}});
}

// The script runs at least once, even with 0 milliseconds. Only a JSON true counts: toBool() gives
// false for a 1 or a non-empty string. An error in the script throws from run() and ends the wait
// at once.
bool HeadlessBrowser::waitUntil(const QString& script, int milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        if (run(script).toBool())
            return true;
        QThread::msleep(20);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Sends one WebDriver command and waits for its answer. No answer within two minutes and an error
// answer both become std::runtime_error, which open(), run() and waitUntil() pass on.
QJsonValue HeadlessBrowser::call(const QByteArray& verb, const QString& path,
                                 const QJsonObject& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(base_ + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setTransferTimeout(120000);
    // reply must be declared after network, so that it is destroyed first: the manager is its
    // parent and would otherwise delete it too.
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(
        request, verb, verb == "DELETE" ? QByteArray() : QJsonDocument(body).toJson()));
    if (!waitFor([&] { return reply->isFinished(); }, 120000))
        throw std::runtime_error("chromedriver did not answer " + path.toStdString());
    // WebDriver wraps its answers in "value"; a failure puts an object there with "error" and
    // "message" strings.
    const QJsonValue value = QJsonDocument::fromJson(reply->readAll())["value"];
    if (value.isObject() && value["error"].isString())
        throw std::runtime_error("chromedriver: " + value["error"].toString().toStdString() + ": " +
                                 value["message"].toString().left(300).toStdString());
    return value;
}

} // namespace stiromat::scoreboard::test
