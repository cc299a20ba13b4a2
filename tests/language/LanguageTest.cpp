// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/Language.h"

#include <gtest/gtest.h>

namespace stiromat::language {
namespace {

// Checks how a list of language tags chooses between Dutch and English, and which code each
// language gives its catalogue. Each case pairs the tags, in order of preference, with the
// language expected.
struct Wanted {
    QStringList tags;
    Language language;
};

class LanguageOfTest : public ::testing::TestWithParam<Wanted> {};

TEST_P(LanguageOfTest, TheFirstDutchOrEnglishDecides) {
    EXPECT_EQ(languageOf(GetParam().tags), GetParam().language);
}

// Other languages are passed over, so fy-NL before nl-NL gives Dutch. Case does not matter, nld is
// no match for nl, and an empty list gives English.
INSTANTIATE_TEST_SUITE_P(
    Tags, LanguageOfTest,
    ::testing::Values(Wanted{{"nl-NL"}, Language::Dutch}, Wanted{{"nl_BE.UTF-8"}, Language::Dutch},
                      Wanted{{"NL"}, Language::Dutch}, Wanted{{"fy-NL", "nl-NL"}, Language::Dutch},
                      Wanted{{"en-GB", "nl-NL"}, Language::English},
                      Wanted{{"de-DE"}, Language::English}, Wanted{{"C"}, Language::English},
                      Wanted{{"nld"}, Language::English}, Wanted{{}, Language::English}));

TEST(CodeOfTest, NamesTheCatalogue) {
    EXPECT_EQ(codeOf(Language::Dutch), "nl");
    EXPECT_EQ(codeOf(Language::English), "en");
}

} // namespace
} // namespace stiromat::language
