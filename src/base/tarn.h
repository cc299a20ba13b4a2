// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace stiromat {

// What the optional last argument of SendCommand is: left out, or present
// but empty. The polls pass an empty value; every other command omits it.
enum class OptionalValue { Omitted, Empty };

// The brick-control library as the game sees it: the six operations it
// uses, each failing with a Failure that carries the library's code,
// description and help file. How a link reaches a brick (simulator, serial
// line, TCP) is for the implementations behind this interface.
class tarn {
public:
    virtual ~tarn() = default;

    // Leaves the default port name in portName.
    virtual void QueryDefaultPort(std::string& portName) = 0;
    virtual void OpenLink(std::string portName) = 0;
    virtual void CloseLink() = 0;
    virtual std::int32_t QueryValue(std::int32_t item) = 0;
    virtual std::int32_t SendCommand(std::string& commandText, std::int32_t& first,
                                     std::int32_t& second,
                                     OptionalValue value = OptionalValue::Omitted) = 0;
    virtual void SelectBrickKind(std::int16_t kind) = 0;
};

} // namespace stiromat
