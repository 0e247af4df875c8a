// The line difference: its runs must turn the first text into the second,
// and be as short as the longest common subsequence, which a plain dynamic
// programme works out here on its own.
#include "core/text/LineDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace brisano;

namespace {

std::vector<LineKey> keysOf(const std::string& lines)
{
    std::vector<LineKey> keys;
    for (const char c : lines)
        keys.push_back({static_cast<std::uint64_t>(c), 0});
    return keys;
}

std::size_t longestCommon(const std::string& a, const std::string& b)
{
    std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1 : std::max(table[i - 1][j], table[i][j - 1]);
    return table[a.size()][b.size()];
}

// The runs turn a into b; when shortest, with as many lines alike as the
// longest common subsequence has, else with only the ends alike.
void expectDiff(const std::string& a, const std::string& b, std::size_t maxDifferences = 1000, bool shortest = true)
{
    const std::vector<LineKey> aKeys = keysOf(a);
    const std::vector<LineKey> bKeys = keysOf(b);
    bool gaveUp = true;
    const std::vector<LineEditRun> runs = diffLines(aKeys, bKeys, maxDifferences, gaveUp);
    EXPECT_EQ(gaveUp, !shortest) << a << " -> " << b;
    std::string rebuilt;
    std::size_t ia = 0;
    std::size_t ib = 0;
    std::size_t same = 0;
    LineEdit previous = LineEdit::Same;
    for (const LineEditRun& run : runs) {
        ASSERT_GT(run.count, 0U);
        // Within a change, lines removed come before lines added.
        EXPECT_FALSE(previous == LineEdit::Added && run.edit == LineEdit::Removed) << a << " -> " << b;
        previous = run.edit;
        for (std::size_t i = 0; i < run.count; ++i) {
            if (run.edit == LineEdit::Same) {
                ASSERT_LT(ia, a.size());
                ASSERT_LT(ib, b.size());
                ASSERT_EQ(a[ia], b[ib]) << a << " -> " << b;
                rebuilt += a[ia++];
                ++ib;
                ++same;
            } else if (run.edit == LineEdit::Removed) {
                ASSERT_LT(ia, a.size());
                ++ia;
            } else {
                ASSERT_LT(ib, b.size());
                rebuilt += b[ib++];
            }
        }
    }
    EXPECT_EQ(ia, a.size());
    EXPECT_EQ(rebuilt, b);
    if (shortest) {
        EXPECT_EQ(same, longestCommon(a, b)) << a << " -> " << b;
    }
}

} // namespace

TEST(LineDiff, ShortestWayBetweenTexts)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},          {"", "abc"},         {"abc", ""},          {"abc", "abc"},
        {"abcabba", "cbabac"}, {"abc", "axc"},  {"aaaa", "aa"},       {"ab", "ba"},
        {"xabcx", "yabcy"}, {"abcdef", "abXYef"},
    };
    for (const auto& [a, b] : cases)
        expectDiff(a, b);
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string a(random() % 30, 'a');
        std::string b(random() % 30, 'a');
        for (char& c : a)
            c = static_cast<char>('a' + random() % 3);
        for (char& c : b)
            c = static_cast<char>('a' + random() % 3);
        expectDiff(a, b);
    }
}

TEST(LineDiff, GivesUpPastItsBoundStillRight)
{
    // Four differences between the ends: found within four, not within three.
    expectDiff("xabcdx", "xbadcx", 4, true);
    expectDiff("xabcdx", "xbadcx", 3, false);
    expectDiff("abc", "xyz", 5, false);
}
