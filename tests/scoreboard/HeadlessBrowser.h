// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ChildProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace stiromat::scoreboard::test {

// A real headless Chromium (Debian's chromium), driven through
// chromedriver's WebDriver interface on loopback, with a profile of its own
// that goes with it. It shows pages on a screen of the given size; a phone
// is emulated as one, its page laid out at its width. Started with what
// keeps it off the network, which this machine does not have.
class HeadlessBrowser {
public:
    enum class Kind { Phone, Screen };

    // Whether Chromium and chromedriver are installed.
    static bool installed();

    HeadlessBrowser(Kind kind, int width, int height);
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    void open(const QString& url);
    // Runs the script's body in the page and gives what it returns. Throws
    // std::runtime_error when the browser reports an error.
    QJsonValue run(const QString& script, const QJsonArray& arguments = {});
    // Polls the script until it returns true or the time is up.
    bool waitUntil(const QString& script, int milliseconds = 10000);

private:
    QJsonValue call(const QByteArray& verb, const QString& path, const QJsonObject& body = {});

    QTemporaryDir profile_;
    std::unique_ptr<stiromat::test::ChildProcess> driver_;
    QString base_;
    QString session_;
    long long browserPid_ = 0;
};

} // namespace stiromat::scoreboard::test
