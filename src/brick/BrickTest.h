#pragma once

#include <cstdint>

namespace stiromat {

struct FormContext;

// The brick test: asks the brick's kind, hands it back to the library,
// checks that the link is ready and makes the brick sound. Its outcome is
// the whole status line; no failure leaves it.
class BrickTest {
public:
    explicit BrickTest(const FormContext& form);

    void TestBrick();
    void ApplyBrickKind(std::int32_t kind);

private:
    const FormContext& form_;
};

} // namespace stiromat
