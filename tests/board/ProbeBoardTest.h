// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Probe.h"
#include "TestImages.h"
#include "board/Board.h"
#include "board/FirmwareImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace stiromat::board::test {

// A step-wise board running the probe image, and the probe that talks to
// it; skipped when the image was not built.
class ProbeBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_IMAGE(probeHex());
        board_ = std::make_unique<Board>(FirmwareImage::load(probeHex()));
        probe_ = std::make_unique<Probe>(*board_);
    }

    std::unique_ptr<Board> board_;
    std::unique_ptr<Probe> probe_;
};

} // namespace stiromat::board::test
