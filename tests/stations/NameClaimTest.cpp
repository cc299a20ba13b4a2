// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/NameClaim.h"

#include <gtest/gtest.h>

namespace stiromat::stations {
namespace {

using State = NameClaim::State;

// Two stations of one name, each told what the other sent, in turn.
TEST(NameClaim, TheStationThatHoldsANameKeepsItAndTheNewcomerGivesWay) {
    NameClaim holder;
    holder.knock();
    ASSERT_TRUE(holder.waitedEnough());

    NameClaim newcomer;
    const QByteArray knock = newcomer.knock();
    const auto answer = holder.heardKnock(knock);
    ASSERT_TRUE(answer);
    newcomer.heardAnswer(*answer);
    EXPECT_EQ(newcomer.state(), State::GaveWay);
    EXPECT_FALSE(newcomer.waitedEnough());
    EXPECT_EQ(holder.state(), State::Holding);
    // It hears its own knock and answers too, as every subscriber does.
    EXPECT_FALSE(newcomer.heardKnock(knock));
    EXPECT_FALSE(holder.heardKnock(holder.token()));
}

TEST(NameClaim, OfTwoThatKnockAtOnceTheSmallerTokenGoesOn) {
    NameClaim a;
    NameClaim b;
    const QByteArray knockA = a.knock();
    const QByteArray knockB = b.knock();
    EXPECT_FALSE(a.heardKnock(knockB));
    EXPECT_FALSE(b.heardKnock(knockA));
    NameClaim& smaller = a.token() < b.token() ? a : b;
    NameClaim& larger = a.token() < b.token() ? b : a;
    EXPECT_TRUE(smaller.waitedEnough());
    EXPECT_EQ(larger.state(), State::GaveWay);
}

TEST(NameClaim, TwoThatFindEachOtherHoldingKeepTheSmallerToken) {
    // As after a network that kept them apart: each holds, and a third's
    // knock makes both answer.
    NameClaim a;
    NameClaim b;
    a.knock();
    b.knock();
    ASSERT_TRUE(a.waitedEnough());
    ASSERT_TRUE(b.waitedEnough());
    NameClaim third;
    const auto fromA = a.heardKnock(third.knock());
    const auto fromB = b.heardKnock(third.knock());
    ASSERT_TRUE(fromA && fromB);
    a.heardAnswer(*fromB);
    b.heardAnswer(*fromA);
    EXPECT_NE(a.state() == State::Holding, b.state() == State::Holding);
    EXPECT_EQ((a.token() < b.token() ? a : b).state(), State::Holding);
}

TEST(NameClaim, AStationAloneHoldsItsNameAgainAfterEachReconnect) {
    NameClaim alone;
    for (int link = 0; link < 3; ++link) {
        alone.knock();
        EXPECT_EQ(alone.state(), State::Knocking);
        alone.heardAnswer("garbage");
        alone.heardAnswer(alone.token() + ' ' + alone.token());
        EXPECT_TRUE(alone.waitedEnough());
    }
}

} // namespace
} // namespace stiromat::stations
