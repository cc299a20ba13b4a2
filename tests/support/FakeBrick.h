// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Failure.h"
#include "base/tarn.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace stiromat::test {

// A scripted brick-control library: records every call with its arguments
// as one line ("QueryValue 6", "SendCommand dir 0,4 2 0 omitted"), answers
// from its tables, and fails a chosen call with a chosen failure.
class FakeBrick : public tarn {
public:
    std::vector<std::string> calls;
    std::vector<std::string> commands; // the command texts alone, failed ones too
    std::map<std::int32_t, std::int32_t> values{{3, 1}, {6, 6}};
    std::string defaultPort = "sim";
    // The result of a command by its text; 0 when not set.
    std::function<std::int32_t(const std::string&)> commandResult;

    // Fails the nth call from now (1 = the next one), counting every call.
    void failCall(std::size_t n, Failure failure) {
        failures_.insert_or_assign(calls.size() + n, std::move(failure));
    }
    // Fails every call whose recorded line is exactly this one.
    void failOn(const std::string& line, Failure failure) {
        lineFailures_.insert_or_assign(line, std::move(failure));
    }
    void clearFailures() {
        failures_.clear();
        lineFailures_.clear();
    }

    void QueryDefaultPort(std::string& portName) override {
        record("QueryDefaultPort");
        portName = defaultPort;
    }
    void OpenLink(std::string portName) override { record("OpenLink " + portName); }
    void CloseLink() override { record("CloseLink"); }
    std::int32_t QueryValue(std::int32_t item) override {
        record("QueryValue " + std::to_string(item));
        const auto found = values.find(item);
        return found == values.end() ? 0 : found->second;
    }
    std::int32_t SendCommand(std::string& text, std::int32_t& first, std::int32_t& second,
                             OptionalValue value) override {
        commands.push_back(text);
        record("SendCommand " + text + " " + std::to_string(first) + " " + std::to_string(second) +
               (value == OptionalValue::Empty ? " empty" : " omitted"));
        return commandResult ? commandResult(text) : 0;
    }
    void SelectBrickKind(std::int16_t kind) override {
        record("SelectBrickKind " + std::to_string(kind));
    }

private:
    void record(const std::string& line) {
        calls.push_back(line);
        if (const auto found = failures_.find(calls.size()); found != failures_.end())
            throw found->second;
        if (const auto found = lineFailures_.find(line); found != lineFailures_.end())
            throw found->second;
    }

    std::map<std::size_t, Failure> failures_;
    std::map<std::string, Failure> lineFailures_;
};

} // namespace stiromat::test
