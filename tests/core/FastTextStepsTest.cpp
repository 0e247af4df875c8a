// The fast text steps behind a run, each checked against the plain reference
// versions on many random inputs: random bytes, CR and LF in every
// combination, and random pairs that overlap, insert their own word, delete,
// or create the word of a later pair.
#include "core/text/FusedPairs.h"
#include "core/encoding/LineEndStream.h"
#include "core/encoding/LineText.h"
#include "core/text/PairApplier.h"
#include "core/text/PairScanner.h"
#include "core/base/ShortBytes.h"
#include "core/text/StartFilter.h"
#include "ReferenceText.h"
#include "core/text/ReplaceStream.h"
#include "core/encoding/TextEncoding.h"
#include "core/text/TwoWaySearch.h"
#include "core/encoding/Utf8Validator.h"
#include "core/text/WordFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace brisano;

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string randomText(std::mt19937& random, std::string_view alphabet, std::size_t maxLength)
{
    std::string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (char& c : text)
        c = alphabet[pick(random)];
    return text;
}

std::string randomBytes(std::mt19937& random, std::size_t maxLength)
{
    std::string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
    for (char& c : text)
        c = static_cast<char>(random());
    return text;
}

// Alphabets small enough that words occur, overlap and chain.
const std::string_view kAlphabets[] = {"ab", "abc\r\n", "ab\r", "aé\r\n", "xyz<>/ .\r\n"};

// Pairs of the kinds that have caught faults: overlapping words, a
// replacement holding its own word, a deletion, and a pair whose word only
// appears once an earlier pair has replaced something.
Pairs randomPairs(std::mt19937& random, std::string_view alphabet, std::size_t count)
{
    Pairs pairs;
    std::uniform_int_distribution<int> kind(0, 5);
    for (std::size_t i = 0; i < count; ++i) {
        std::string word = randomText(random, alphabet, 6);
        if (word.empty())
            word = std::string(1, alphabet[0]);
        std::string replacement;
        switch (kind(random)) {
        case 0: replacement = word + word.substr(0, 1); break;           // inserts its own word
        case 1: replacement.clear(); break;                               // deletes
        case 2: replacement = "Q" + word.substr(1) + "Z"; break;          // chains to a later word
        case 3: replacement = randomText(random, "QZ", 12); break;
        default: replacement = randomText(random, alphabet, 8); break;
        }
        pairs.emplace_back(std::move(word), std::move(replacement));
    }
    // A later pair that only matches what an earlier one inserted.
    if (count > 2)
        pairs.emplace_back("QZ", "<" + pairs[0].first + ">");
    return pairs;
}

std::vector<TextPair> views(const Pairs& pairs)
{
    std::vector<TextPair> out;
    for (const auto& [word, replacement] : pairs)
        out.push_back({word, replacement});
    return out;
}

TEST(WordFinder, FindsWhatStringFindFindsFromEveryStart)
{
    std::mt19937 random(11);
    for (int i = 0; i < 4000; ++i) {
        const std::string_view alphabet = kAlphabets[i % std::size(kAlphabets)];
        // Long texts too, so the sixteen-at-once loop and its tail both run.
        const std::string text = randomText(random, alphabet, i % 3 == 0 ? 400 : 40);
        std::string word = randomText(random, alphabet, i % 7 == 0 ? 30 : 5);
        if (word.empty())
            word = "a";
        const WordFinder finder(word);
        for (std::size_t from = 0; from <= text.size() + 1; from += 1 + from / 8) {
            const std::size_t expected = from <= text.size() ? std::string_view(text).find(word, from)
                                                             : std::string_view::npos;
            ASSERT_EQ(finder.find(text, from), expected) << "word '" << word << "' from " << from;
        }
    }
}

TEST(LineText, CrLfOnlyFilesNeedNoRebuilding)
{
    std::mt19937 random(16);
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        // Up to a hundred bytes or so, so the sixteen- and thirty-two-byte
        // steps meet CRs at every place.
        std::string bytes = randomText(random, i % 2 ? "ab\r\n" : "a\r\n\r\n\r\n", 130);
        if (i % 3 == 0) { // mostly CR LF, with now and then a lone CR or LF
            bytes.clear();
            const std::size_t size = 20 + random() % 100;
            while (bytes.size() < size)
                bytes += random() % 17 == 0 ? "\r" : random() % 13 == 0 ? "\n" : "ab\r\n";
        }
        const bool crLf = [&] {
            for (std::size_t k = 0; k < bytes.size(); ++k)
                if (bytes[k] == '\r' && (k + 1 == bytes.size() || bytes[k + 1] != '\n'))
                    return false;
            return true;
        }();
        ASSERT_EQ(lineEndsAreCrLf(bytes), crLf) << "case " << i;
        if (!crLf)
            continue;
        const std::string_view expected =
            std::string_view(bytes).ends_with("\r\n") ? std::string_view(bytes).substr(0, bytes.size() - 2) : bytes;
        ASSERT_EQ(referenceLineText(bytes), expected) << "case " << i;
    }
    EXPECT_FALSE(lineEndsAreCrLf("a\rb"));
    EXPECT_FALSE(lineEndsAreCrLf("a\r"));
    EXPECT_TRUE(lineEndsAreCrLf("a\nb\r\n"));
}

// Every start tried in turn, byte by byte: the reference the searches answer to.
std::size_t naiveFind(std::string_view text, std::string_view word, std::size_t from)
{
    for (std::size_t start = from; start + word.size() <= text.size(); ++start) {
        std::size_t i = 0;
        while (i < word.size() && text[start + i] == word[i])
            ++i;
        if (i == word.size())
            return start;
    }
    return std::string_view::npos;
}

std::string repeated(std::string_view unit, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += unit;
    return out;
}

// Texts full of near copies of the word: the filter lets many starts through
// and each fails late, so the search must go on in its linear way.
struct NearMissCase
{
    const char* name;
    std::string text;
    std::string word;
};

std::string longRandomWord()
{
    std::mt19937 random(5);
    std::string word;
    for (int i = 0; i < 3000; ++i)
        word += static_cast<char>('a' + random() % 8);
    return word;
}

// Copies of word, each spoilt one byte further from its end, then word itself.
std::string nearCopies(const std::string& word)
{
    std::string text;
    for (std::size_t cut = 0; cut < 40; ++cut) {
        std::string copy = word;
        copy[copy.size() - 1 - cut] = 'z';
        text += copy;
    }
    return text + word;
}

const std::vector<NearMissCase>& nearMissCases()
{
    static const std::vector<NearMissCase> cases = {
        {"period sixteen, last block differs", repeated("aaaaaaaaaaaaaaab", 2000),
         repeated("aaaaaaaaaaaaaaab", 100) + "aaaaaaaaaaaaaabb"},
        {"period sixteen, then the word", repeated("aaaaaaaaaaaaaaab", 2000) + "aaaaaaaaaaaaaabb",
         repeated("aaaaaaaaaaaaaaab", 100) + "aaaaaaaaaaaaaabb"},
        {"two-byte period, odd end", repeated("xy", 10000), repeated("xy", 1000) + "x"},
        {"two-byte period, word ends on a double", repeated("xy", 10000) + "xx", repeated("xy", 1000) + "xx"},
        {"one byte, word ends elsewhere", std::string(20000, 'a'), std::string(2000, 'a') + "b"},
        {"one byte, word starts elsewhere", std::string(20000, 'a') + "b", "b" + std::string(2000, 'a')},
        {"word found at once", std::string(2000, 'a') + std::string(20000, 'a'), std::string(2000, 'a')},
        {"word is the whole text", repeated("abcab", 1000), repeated("abcab", 1000)},
        {"word longer than the text", repeated("ab", 100), repeated("ab", 101)},
        {"period of three inside period of seven", repeated(repeated("abc", 2) + "d", 3000),
         repeated(repeated("abc", 2) + "d", 400) + "abcabce"},
        {"Fibonacci-like text", [] {
             std::string a = "a", b = "ab";
             while (b.size() < 50000) {
                 std::string next = b + a;
                 a = std::move(b);
                 b = std::move(next);
             }
             return b;
         }(),
         "abaababaabaababaababaabaababaabab"},
        {"near copies of a long random word", nearCopies(longRandomWord()), longRandomWord()},
    };
    return cases;
}

TEST(WordFinder, NearMissTextsGiveTheNaiveSearchsAnswer)
{
    for (const NearMissCase& c : nearMissCases()) {
        const WordFinder finder(c.word);
        const TwoWaySearch twoWay(c.word);
        for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{17}, c.text.size() / 2}) {
            const std::size_t expected = naiveFind(c.text, c.word, from);
            EXPECT_EQ(finder.find(c.text, from), expected) << c.name << " from " << from;
            EXPECT_EQ(twoWay.find(c.text, from, c.word), expected) << c.name << " from " << from;
        }
    }
}

TEST(TwoWaySearch, FindsWhatTheNaiveSearchFindsOnSmallAlphabets)
{
    std::mt19937 random(23);
    const std::string_view alphabets[] = {"a", "ab", "aab", "abc"};
    for (int i = 0; i < 20000; ++i) {
        const std::string_view alphabet = alphabets[i % std::size(alphabets)];
        const std::string text = randomText(random, alphabet, 60);
        const std::string word = randomText(random, alphabet, i % 5 == 0 ? 20 : 7);
        const TwoWaySearch search(word);
        for (std::size_t from = 0; from <= text.size(); from += 1 + from / 4)
            ASSERT_EQ(search.find(text, from, word), naiveFind(text, word, from))
                << "word '" << word << "' in '" << text << "' from " << from;
    }
}

TEST(WordFinder, StaysLinearOnTextsMadeOfTheWordsOwnBytes)
{
    // Every position passes the two-byte filter and fails late.
    const std::string text(1 << 20, 'a');
    const std::string word = std::string(200, 'a') + "b";
    EXPECT_EQ(WordFinder(word).find(text, 0), std::string_view::npos);
    EXPECT_EQ(WordFinder(word).find(text + word, 0), text.size());
}

// The scan that tells which words occur filters long texts on the words'
// first bytes where the words begin in few ways, and goes place by place
// where they begin in many, or where the text is full of their starts.
TEST(PairScanner, FindsTheWordsThatOccurInLongTexts)
{
    struct Case
    {
        const char* name;
        std::size_t words;
        std::string_view startAlphabet; // the words' first three bytes
        std::string_view alphabet;      // the rest of the words and the text
    };
    const Case cases[] = {
        {"few starts", 40, "ab", "abcdefgh <>\r\n"},
        {"many starts", 300, "abcdefgh", "abcdefgh <>\r\n"},
        {"text full of the starts", 40, "ab", "ab"},
        {"Swedish letters", 40, "\xC3\xA5\xB6", "a\xC3\xA5\xB6 "},
        {"numbered names sharing a start", 300, "w", "0123456789/"},
    };
    std::mt19937 random(17);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 20; ++trial) {
            SCOPED_TRACE(std::string(c.name) + ", trial " + std::to_string(trial));
            std::vector<std::string> words;
            for (std::size_t i = 0; i < c.words; ++i) {
                std::string word;
                for (int k = 0; k < 3; ++k)
                    word += c.startAlphabet[random() % c.startAlphabet.size()];
                const std::size_t rest = 1 + random() % 8;
                for (std::size_t k = 0; k < rest; ++k)
                    word += c.alphabet[random() % c.alphabet.size()];
                words.push_back(word);
            }
            // Some of the words, anywhere in a text long enough to filter,
            // also at its very start and end.
            std::string text = words[random() % words.size()];
            while (text.size() < 20000) {
                text += randomText(random, c.alphabet, 200);
                if (random() % 4 == 0)
                    text += words[random() % words.size()];
            }
            text += words[random() % words.size()];
            std::vector<TextPair> pairs;
            for (const std::string& word : words)
                pairs.push_back({word, "x"});
            PairScanner scanner;
            scanner.setWords(pairs);

            std::vector<char> seen(words.size(), 0);
            std::vector<std::uint32_t> found;
            scanner.collect(text, seen, found);

            std::vector<std::uint32_t> expected;
            for (std::size_t i = 0; i < words.size(); ++i) {
                if (text.find(words[i]) != std::string::npos)
                    expected.push_back(static_cast<std::uint32_t>(i));
            }
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected);
        }
    }
}

// The scan's filter puts several starts in one group when there are more
// than groups; the halves of their bytes then mix. Starts are put together
// where that lets the fewest other places through, and never one is missed.
TEST(StartFilter, GroupsStartsWhereTheirBytesMixLeast)
{
    const std::vector<std::string_view> starts = {"<p ", "Art", "Avd", "Gam", "Kam", "Mod", "Pri",
                                                  "T\xC3\xA4", "htt", "inf", "kva", "l\xC3\xB6", "www"};
    const std::vector<unsigned> groups = StartFilter::groupsFor(starts);
    ASSERT_EQ(groups.size(), starts.size());
    for (const unsigned group : groups)
        EXPECT_LT(group, StartFilter::kGroups);
    EXPECT_EQ(groups[1], groups[2]) << "Art and Avd differ in a half of each of two bytes";
#if defined(__x86_64__)
    if (!hasAvx2())
        GTEST_SKIP() << "the filter needs AVX2";
    // Swedish text with the starts in it, and words that begin like mixes of
    // them: Jönköping (kö), inte (int), idag (ida).
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "<p class> Art Avd Gamla Kampanj Modell Pris T\xC3\xA4vling http www info kvalitet l\xC3\xB6senord "
                "J\xC3\xB6nk\xC3\xB6ping inte idag l\xC3\xA4s v\xC3\xA5r ";
    const auto passed = [&](const std::vector<unsigned>& groupOf, std::vector<char>& seen) {
        StartFilter filter;
        for (std::size_t k = 0; k < starts.size(); ++k)
            filter.add(starts[k], groupOf[k]);
        std::size_t count = 0;
        auto take = [&](std::size_t place, std::uint32_t) {
            ++count;
            seen[place] = 1;
            return true;
        };
        std::size_t from = 0;
        filter.find(text, from, text.size(), take);
        return count;
    };
    std::vector<char> seen(text.size(), 0);
    const std::size_t mixedLeast = passed(groups, seen);
    for (std::size_t at = 0; at + StartFilter::kBlock + 2 <= text.size(); ++at) {
        for (const std::string_view start : starts) {
            if (std::string_view(text).substr(at).starts_with(start)) {
                ASSERT_TRUE(seen[at]) << "a start at " << at << " was missed";
            }
        }
    }
    // Two starts to a group in sorted order, as a plain way would do it.
    std::vector<std::string_view> sorted = starts;
    std::sort(sorted.begin(), sorted.end());
    std::vector<unsigned> inOrder(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k)
        inOrder[k] = static_cast<unsigned>((std::find(sorted.begin(), sorted.end(), starts[k]) - sorted.begin()) / 2);
    std::vector<char> ignored(text.size(), 0);
    EXPECT_LT(mixedLeast, passed(inOrder, ignored));
#endif
}

TEST(PairApplier, AgreesWithApplyingEveryPairInFull)
{
    // Insertions are rescanned either after asking whether a word still
    // absent can form there, or without asking while that costs less: each
    // way alone, and the two mixed as a text goes on.
    for (const std::size_t partCost : {std::size_t{0}, PairApplier::kPartCost, std::size_t{1} << 40}) {
        std::mt19937 random(12);
        PairApplier applier(partCost);
        std::string text;
        for (int i = 0; i < 3000; ++i) {
            const std::string_view alphabet = kAlphabets[i % std::size(kAlphabets)];
            // Few pairs take the plain path, many the scan-and-skip path.
            const std::size_t count = i % 2 == 0 ? 3 : PairApplier::kScanFromPairs + i % 12;
            const Pairs pairs = randomPairs(random, alphabet, count);
            const std::string original = i % 5 == 0 ? randomBytes(random, 300) : randomText(random, alphabet, 300);
            applier.setPairs(views(pairs));
            // Every third text is read where it lies, as a streamed part is.
            text = original;
            if (i % 3 == 1)
                applier.startView(text);
            else
                applier.start(text);
            for (std::size_t p = 0; p < pairs.size(); ++p)
                ASSERT_TRUE(applier.apply(p, kNoLimit));
            ASSERT_EQ(applier.text(), referenceApplyPairs(original, pairs))
                << "case " << i << " part cost " << partCost;
            if (i % 3 == 1) {
                ASSERT_EQ(text, original) << "case " << i << ": the text read in place was written to";
            }
        }
    }
}

// How many times each pair replaces, one after another on the result of the
// one before: plain find calls, the way the steps are described.
std::vector<std::size_t> referenceCounts(std::string text, const Pairs& pairs)
{
    std::vector<std::size_t> counts;
    for (const auto& [word, replacement] : pairs) {
        std::size_t count = 0;
        for (std::size_t at = text.find(word); !word.empty() && at != std::string::npos;
             at = text.find(word, at + word.size()))
            ++count;
        counts.push_back(count);
        text = referenceReplaceAll(text, word, replacement);
    }
    return counts;
}

// applyAll() on original against the plain reference: the text, and how
// many times each pair replaced.
::testing::AssertionResult appliesAllAsTheReference(PairApplier& applier, const Pairs& pairs,
                                                    const std::string& original)
{
    applier.setPairs(views(pairs));
    // The text taken over, and read where it lies.
    for (const bool inPlace : {false, true}) {
        std::string text = original;
        if (inPlace)
            applier.startView(text);
        else
            applier.start(text);
        std::vector<std::size_t> counts;
        const char* const how = inPlace ? " (read in place)" : "";
        if (!applier.applyAll(kNoLimit, counts))
            return ::testing::AssertionFailure() << "refused" << how;
        if (applier.text() != referenceApplyPairs(original, pairs))
            return ::testing::AssertionFailure() << "another text" << how;
        if (counts != referenceCounts(original, pairs))
            return ::testing::AssertionFailure() << "other counts" << how;
        if (inPlace && text != original)
            return ::testing::AssertionFailure() << "the text read in place was written to";
    }
    return ::testing::AssertionSuccess();
}

TEST(PairApplier, ApplyingAllAtOnceAgreesWithEveryPairInFull)
{
    // Few pairs: groups of them go through the text in one pass whenever
    // that comes out the same, one by one otherwise.
    std::mt19937 random(31);
    PairApplier applier;
    for (int i = 0; i < 6000; ++i) {
        const std::string_view alphabet = i % 3 == 0 ? kAlphabets[i % std::size(kAlphabets)] : "abcdefg .";
        const Pairs pairs = randomPairs(random, alphabet, 1 + i % (PairApplier::kScanFromPairs + 2));
        const std::string original = randomText(random, alphabet, 300);
        ASSERT_TRUE(appliesAllAsTheReference(applier, pairs, original)) << "case " << i;
    }
}

// Many pairs in texts long enough that those whose words occur go through
// together: sparse words over a wide alphabet, where they mostly may, and
// the kinds of pairs that catch faults (overlaps, deletions, words formed by
// earlier replacements), where they mostly may not.
TEST(PairApplier, ManyPairsInALongTextAgreeWithEveryPairInFull)
{
    std::mt19937 random(33);
    PairApplier applier;
    for (int i = 0; i < 240; ++i) {
        const bool sparse = i % 4 != 0;
        const std::string_view alphabet = sparse ? "abcdefghij .\r\n" : kAlphabets[i % std::size(kAlphabets)];
        const std::size_t count = PairApplier::kScanFromPairs + static_cast<std::size_t>(i) % 25;
        Pairs pairs;
        if (sparse) {
            for (std::size_t p = 0; p < count; ++p) {
                std::string word = randomText(random, "abcdefghij", 3);
                while (word.size() < 4)
                    word += randomText(random, "abcdefghij", 4);
                // Replacements of other letters form no word, except a
                // deletion, one that repeats an earlier word, and the
                // chained pair below.
                std::string replacement = randomText(random, "QZ.xy", 10);
                if (random() % 10 == 0 && p > 0)
                    replacement = "<" + pairs[random() % p].first + ">";
                pairs.emplace_back(std::move(word), std::move(replacement));
            }
            if (i % 3 == 0)
                pairs.emplace_back("QZ", "abc");
        } else {
            pairs = randomPairs(random, alphabet, count);
        }
        std::string original;
        while (original.size() < 40000)
            original += randomText(random, alphabet, 1000);
        ASSERT_TRUE(appliesAllAsTheReference(applier, pairs, original)) << "case " << i;
    }
}

// A file's last part is mostly short, and the applier keeps other buffers
// for short texts than for long ones: long and short texts in turn, each
// taken over and read in place, with the applier's buffers going from one
// text to the next.
TEST(PairApplier, LongAndShortTextsInTurnAgreeWithEveryPairInFull)
{
    std::mt19937 random(34);
    PairApplier applier;
    for (int i = 0; i < 12; ++i) {
        // Few pairs over few letters: many replacements, in one pass.
        const Pairs pairs = randomPairs(random, "abcd .", 2 + static_cast<std::size_t>(i % 4));
        const std::size_t length = i % 2 == 0 ? 300'000 + random() % 50'000 : random() % 3000;
        std::string original;
        while (original.size() < length)
            original += randomText(random, "abcd .", 1000);
        original.resize(length);
        ASSERT_TRUE(appliesAllAsTheReference(applier, pairs, original)) << "case " << i;
    }
}

// Puts the cases make(i) makes, a pair list and a text each, through the
// pairs' first group in one pass, where the group has two or more: what the
// pass gives must be what the pairs give one after another, and the pass
// must take a fair share of the cases, or the check checks little. The
// output buffer is kept from case to case, as the pass keeps it.
template <class Make> void expectOnePassAgrees(int cases, Make make)
{
    FusedPairs fused;
    std::string out;
    int applied = 0;
    for (int i = 0; i < cases; ++i) {
        const auto [pairs, text] = make(i);
        fused.setPairs(views(pairs));
        const std::size_t end = fused.groupEnds().front();
        if (end < 2)
            continue;
        std::vector<std::size_t> counts(pairs.size());
        const FusedPairs::Outcome outcome = fused.apply(0, end, text, kNoLimit, out, counts);
        if (outcome == FusedPairs::Outcome::Unchanged)
            out = text;
        else if (outcome != FusedPairs::Outcome::Applied)
            continue;
        ++applied;
        const Pairs group(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(end));
        ASSERT_EQ(out, referenceApplyPairs(text, group)) << "case " << i;
        counts.resize(end);
        ASSERT_EQ(counts, referenceCounts(text, group)) << "case " << i;
    }
    EXPECT_GT(applied, cases / 5);
}

TEST(FusedPairs, OnePassGivesWhatPairsOneAfterAnotherGiveOrDeclines)
{
    std::mt19937 random(32);
    expectOnePassAgrees(6000, [&](int i) {
        // Few letters make words meet and overlap; more let most texts through.
        const std::string_view alphabet = i % 2 == 0 ? "abc" : "abcdefgh .";
        Pairs pairs = randomPairs(random, alphabet, 2 + static_cast<std::size_t>(i % 5));
        return std::pair(std::move(pairs), randomText(random, alphabet, 200));
    });
}

// Short words far enough apart are taken a block of the filter at a time.
// Texts long enough for many blocks, the words at random distances (some
// further apart than a block, some touching), and replacements that may
// form a later word with the bytes beside them.
TEST(FusedPairs, OnePassInBlocksGivesWhatPairsOneAfterAnotherGive)
{
    std::mt19937 random(64);
    expectOnePassAgrees(400, [&](int i) {
        Pairs pairs;
        for (std::size_t k = 0, count = 2 + random() % 5; k < count; ++k) {
            std::string word = randomText(random, "abcdef", 3);
            if (word.empty())
                word = "f";
            pairs.emplace_back(word, randomText(random, i % 3 == 0 ? "abcdef" : "xyz", 8));
        }
        std::string text;
        while (text.size() < 1500) {
            text += randomText(random, "ghij ", i % 2 == 0 ? 150 : 12);
            text += pairs[random() % pairs.size()].first;
        }
        return std::pair(std::move(pairs), std::move(text));
    });
}

TEST(FusedPairs, DeclinesWhereOnePairWouldSeeAnothersWork)
{
    struct Case
    {
        const char* name;
        Pairs pairs;
        std::string text;
    };
    const Case cases[] = {
        {"a later word overlaps an earlier one", {{"bc", "Y"}, {"ab", "Z"}}, "xabcx"},
        {"two words at the same place", {{"ab", "Y"}, {"abc", "Z"}}, "xabcx"},
        {"a replacement and the text before it form a later word", {{"x", "d"}, {"med", "X"}}, "a mex"},
        {"a replacement and the text after it form a later word", {{"x", "m"}, {"med", "X"}}, "a xed"},
        {"two replacements side by side form a later word", {{"a", "m"}, {"b", "e"}, {"me", "Z"}}, "ab"},
        {"a removal joins a later word", {{"x", ""}, {"ab", "Z"}}, "axb"},
        {"a later pair's word is still there beside the replacement", {{"a", "b"}, {"bc", "Q"}, {"c", "d"}}, "ac"},
    };
    for (const Case& c : cases) {
        FusedPairs fused;
        fused.setPairs(views(c.pairs));
        ASSERT_EQ(fused.groupEnds(), std::vector<std::size_t>{c.pairs.size()}) << c.name;
        std::vector<std::size_t> counts(c.pairs.size());
        std::string out;
        EXPECT_EQ(fused.apply(0, c.pairs.size(), c.text, kNoLimit, out, counts),
                  FusedPairs::Outcome::NotTogether)
            << c.name;
        // And one after another gives what the plain version gives.
        PairApplier applier;
        applier.setPairs(views(c.pairs));
        std::string text = c.text;
        applier.start(text);
        ASSERT_TRUE(applier.applyAll(kNoLimit, counts));
        EXPECT_EQ(applier.text(), referenceApplyPairs(c.text, c.pairs)) << c.name;
    }
}

// Dense text, where the words stand a few bytes apart, goes through in one
// pass that writes each replacement as it finds it. Wherever a spot that
// needs the sites around it falls, at a block's edge or inside one, the
// result is what the pairs give one after another.
TEST(FusedPairs, DenseTextInOnePassAgreesWhereverATrickySpotFalls)
{
    const Pairs swedish = {{"och", "samt"}, {"att", "f\u00f6r att"}, {"det", "detta"}, {"som", "vilken"}, {"med", "j\u00e4mte"}};
    struct Case
    {
        const char* name;
        Pairs pairs;
        std::string spot;
        FusedPairs::Outcome outcome; // of the one pass, the spot in the text
    };
    const Case cases[] = {
        {"words a space apart", swedish, "och", FusedPairs::Outcome::Applied},
        {"two sites side by side", swedish, "ochatt", FusedPairs::Outcome::Applied},
        {"a replacement forms a later word with the text before it", swedish, "medet",
         FusedPairs::Outcome::NotTogether},
        {"replacements side by side form a later word", {{"aaa", "m"}, {"bbb", "e"}, {"me", "Z"}}, "aaabbb",
         FusedPairs::Outcome::NotTogether},
        {"a word inside another's occurrence", {{"ab", "x"}, {"bc", "y"}}, "abc", FusedPairs::Outcome::NotTogether},
        {"a word inside its own last occurrence", {{"aa", "x"}, {"b", "y"}}, "aaa", FusedPairs::Outcome::Applied},
        {"a removal between two words", {{"x", ""}, {"ab", "Z"}}, "axb", FusedPairs::Outcome::NotTogether},
    };
    for (const Case& c : cases) {
        std::string filler;
        for (std::size_t i = 0; filler.size() < 300; ++i)
            filler += c.pairs[i % c.pairs.size()].first + "  ";
        for (const std::size_t at : {0, 1, 29, 31, 32, 33, 62, 63, 64, 65, 100, 127, 128, 299}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
            std::string text = filler;
            text.insert(at, " " + c.spot + " ");
            FusedPairs fused;
            fused.setPairs(views(c.pairs));
            ASSERT_EQ(fused.groupEnds(), std::vector<std::size_t>{c.pairs.size()});
            std::vector<std::size_t> counts(c.pairs.size());
            std::string out;
            const FusedPairs::Outcome outcome = fused.apply(0, c.pairs.size(), text, kNoLimit, out, counts);
            EXPECT_EQ(outcome, c.outcome);
            if (outcome == FusedPairs::Outcome::Applied) {
                EXPECT_EQ(out, referenceApplyPairs(text, c.pairs));
                EXPECT_EQ(counts, referenceCounts(text, c.pairs));
            }
            PairApplier applier;
            applier.setPairs(views(c.pairs));
            std::string whole = text;
            applier.start(whole);
            ASSERT_TRUE(applier.applyAll(kNoLimit, counts));
            EXPECT_EQ(applier.text(), referenceApplyPairs(text, c.pairs));
        }
    }
}

// Dense texts go in one pass, without a list of sites: words closer than one
// in four bytes, and long replacements side by side, which make the pass's
// output outgrow its room many times over, a block at a time.
TEST(FusedPairs, DenseTextGoesInOnePassWithoutAListOfSites)
{
    struct Case
    {
        const char* name;
        Pairs pairs;
        std::string text;
        std::vector<std::size_t> counts;
    };
    const Case cases[] = {
        {"words in every other byte", {{"a", "x"}, {"b", "yy"}}, repeated("ab ", 1000), {1000, 1000}},
        {"long replacements side by side",
         {{"och", std::string(200, 'r')}, {"att", "x"}, {"som", std::string(150, 's')}},
         repeated("och att som ", 20000),
         {20000, 20000, 20000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FusedPairs fused;
        fused.setPairs(views(c.pairs));
        std::vector<std::size_t> counts(c.pairs.size());
        std::string out;
        ASSERT_EQ(fused.apply(0, c.pairs.size(), c.text, kNoLimit, out, counts), FusedPairs::Outcome::Applied);
        EXPECT_EQ(out, referenceApplyPairs(c.text, c.pairs));
        EXPECT_EQ(counts, c.counts);
    }
}

TEST(FusedPairs, ChainsAndRepeatedWordsStartGroupsOfTheirOwn)
{
    FusedPairs fused;
    const Pairs pairs = {{"gamla.se", "nya.se"}, {"och", "samt"}, {"nya.se", "nya.com"},
                         {"att", "för att"}, {"att", "x"}, {std::string(300, 'l'), "y"}, {"med", "jämte"}};
    fused.setPairs(views(pairs));
    EXPECT_EQ(fused.groupEnds(), (std::vector<std::size_t>{2, 4, 5, 6, 7}));
}

TEST(PairApplier, GrowingPastTheLimitInOnePassIsFoundAfterTheSamePair)
{
    // One after another, "ab" grows to 8 bytes after the first pair, then
    // shrinks back to 7: the one-pass way must refuse a limit of 7 too.
    const Pairs pairs = {{"a", "aaaaaaa"}, {"b", ""}};
    PairApplier applier;
    applier.setPairs(views(pairs));
    std::string text = "ab";
    applier.start(text);
    std::vector<std::size_t> counts;
    EXPECT_FALSE(applier.applyAll(7, counts));
    text = "ab";
    applier.setPairs(views(pairs));
    applier.start(text);
    EXPECT_TRUE(applier.applyAll(8, counts));
    EXPECT_EQ(applier.text(), "aaaaaaa");
}

TEST(PairApplier, PairCreatedOnlyByAnEarlierPairIsApplied)
{
    // Many pairs, so the skipping path runs; "nya.se/sida" is nowhere in the
    // text until the first pair writes it.
    Pairs pairs = {{"gamla.se", "nya.se"}, {"nya.se/sida", "nya.se/sidor/sida"}};
    for (int i = 0; i < 10; ++i)
        pairs.emplace_back("aldrig-" + std::to_string(i), "x");
    PairApplier applier;
    applier.setPairs(views(pairs));
    std::string text = "<a href=\"gamla.se/sida1\">gamla.se</a>";
    const std::string original = text;
    applier.start(text);
    for (std::size_t p = 0; p < pairs.size(); ++p)
        ASSERT_TRUE(applier.apply(p, kNoLimit));
    EXPECT_EQ(applier.text(), "<a href=\"nya.se/sidor/sida1\">nya.se</a>");
    EXPECT_EQ(applier.text(), referenceApplyPairs(original, pairs));
}

// Pair sets handed over one after another, copied or viewed. A set's strings
// are gone once the next is handed over (a copied one's at once), so a table
// left behind on old strings shows under AddressSanitizer; every text must
// come out as the set at hand makes it.
TEST(PairApplier, EachNewPairSetGivesItsOwnResult)
{
    const auto numbered = [](std::string_view replacement, int count) {
        Pairs pairs = {{"gamla.se", "nya.se"}, {"nya.se/sida", std::string(replacement)}};
        for (int i = 0; i < count; ++i)
            pairs.emplace_back("ord-" + std::to_string(i), std::string(replacement) + std::to_string(i));
        return pairs;
    };
    struct Step
    {
        bool view;
        Pairs pairs;
    };
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"copied, then only the replacements change",
         {{false, numbered("a", 10)}, {false, numbered("bb", 10)}, {false, numbered("bb", 10)}}},
        {"viewed, then the same pairs copied",
         {{true, numbered("a", 10)}, {false, numbered("a", 10)}, {false, numbered("c", 10)}}},
        {"copied, then viewed with the same words",
         {{false, numbered("a", 10)}, {true, numbered("d", 10)}, {true, numbered("e", 10)}}},
        {"fewer and more pairs than a scan is worth",
         {{true, numbered("a", 2)}, {false, numbered("f", 12)}, {true, numbered("g", 1)}, {false, numbered("h", 3)}}},
    };
    const std::string original = "gamla.se/sida ord-1 ord-7 ord-11 ord-0ord-2 nya.se/sida";
    for (const auto& [name, steps] : cases) {
        PairApplier applier;
        std::unique_ptr<Pairs> viewedStrings;
        std::unique_ptr<std::vector<TextPair>> viewed;
        for (std::size_t s = 0; s < steps.size(); ++s) {
            auto strings = std::make_unique<Pairs>(steps[s].pairs);
            auto pairs = std::make_unique<std::vector<TextPair>>(views(*strings));
            if (steps[s].view) {
                applier.viewPairs(*pairs);
            } else {
                applier.setPairs(*pairs);
                pairs.reset();
                strings.reset();
            }
            viewed = std::move(pairs); // the set before, if viewed, is gone
            viewedStrings = std::move(strings);
            std::string text = original;
            applier.start(text);
            std::vector<std::size_t> counts;
            ASSERT_TRUE(applier.applyAll(kNoLimit, counts));
            EXPECT_EQ(applier.text(), referenceApplyPairs(original, steps[s].pairs)) << name << ", step " << s;
        }
    }
}

TEST(PairApplier, RefusesToGrowPastTheLimitAndKeepsTheTextAsBefore)
{
    PairApplier applier;
    const Pairs pairs = {{"a", "b"}, {"b", "bbbb"}};
    applier.setPairs(views(pairs));
    std::string text = "aaaa";
    applier.start(text);
    ASSERT_EQ(applier.apply(0, 10), 4U);
    EXPECT_FALSE(applier.apply(1, 10));
    EXPECT_EQ(applier.text(), "bbbb");
}

// Splits bytes at random places, including empty pieces and cuts between a
// CR and its LF.
std::vector<std::string_view> randomPieces(std::mt19937& random, std::string_view bytes)
{
    std::vector<std::string_view> pieces;
    std::uniform_int_distribution<std::size_t> length(0, 7);
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), length(random));
        pieces.push_back(bytes.substr(0, n));
        bytes.remove_prefix(n);
    }
    return pieces;
}

TEST(StreamingSteps, LineEndsAndPairsInPiecesGiveTheWholeTextResult)
{
    std::mt19937 random(13);
    LineEndStream lineEnds;
    std::vector<ReplaceStream> streams;
    std::vector<WordFinder> finders;
    for (int i = 0; i < 3000; ++i) {
        const std::string_view alphabet = kAlphabets[i % std::size(kAlphabets)];
        const Pairs pairs = randomPairs(random, alphabet, 1 + i % 5);
        const std::string bytes = i % 5 == 0 ? randomBytes(random, 200) : randomText(random, alphabet, 200);
        finders.clear();
        for (const auto& pair : pairs)
            finders.emplace_back(pair.first);
        streams.assign(pairs.size(), ReplaceStream());
        for (std::size_t p = 0; p < pairs.size(); ++p)
            streams[p].reset(finders[p], pairs[p].second);
        lineEnds.reset();

        std::string result;
        std::string in;
        std::string out;
        auto pieces = randomPieces(random, bytes);
        pieces.emplace_back(); // the end
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const bool final = k + 1 == pieces.size();
            in.clear();
            lineEnds.feed(pieces[k], in);
            for (ReplaceStream& stream : streams) {
                out.clear();
                ASSERT_TRUE(stream.feed(in, final, out, kNoLimit));
                in.swap(out);
            }
            result += in;
        }
        ASSERT_EQ(result, referenceApplyPairs(referenceLineText(bytes), pairs)) << "case " << i;
    }
}

TEST(StreamingSteps, LineEndsEndedInPlaceGiveWhatTheyGiveAppended)
{
    // As the run reads: each piece in behind the text so far, in a buffer
    // that keeps its size and the bytes of earlier texts; after each piece,
    // the text up to a random cut is taken away, as a part is written.
    std::mt19937 random(17);
    LineEndStream lineEnds;
    std::string buffer;
    std::string spare;
    for (int i = 0; i < 3000; ++i) {
        const std::string bytes = i % 3 == 0 ? randomBytes(random, 200) : randomText(random, "ab\r\n", 200);
        lineEnds.reset();
        std::string result;
        std::size_t length = 0;
        auto pieces = randomPieces(random, bytes);
        pieces.emplace_back(); // the end
        for (const std::string_view piece : pieces) {
            const std::size_t at = length + lineEnds.heldBytes();
            if (buffer.size() < at + piece.size())
                buffer.resize(at + piece.size(), '#');
            std::copy(piece.begin(), piece.end(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
            length = lineEnds.feedInPlace(buffer, length, piece.size(), spare);
            ASSERT_LE(length, buffer.size());
            const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, length)(random);
            result.append(buffer, 0, cut);
            buffer.erase(0, cut);
            length -= cut;
        }
        result.append(buffer, 0, length);
        ASSERT_EQ(result, referenceLineText(bytes)) << "case " << i;
    }
}

TEST(StreamingSteps, WordsLongerThanThePiecesKeepMemoryBoundedAndTheResultWhole)
{
    // Words of thousands of bytes fed in pieces of a few hundred, through two
    // streams in a row: the second sees the first's output in pieces of every size.
    const std::string word = longRandomWord();
    const std::string other = word.substr(100, 2500);
    const std::string text = nearCopies(word) + "tail" + word + nearCopies(other) + other + word.substr(0, 2999);
    const Pairs pairs = {{word, "<" + other + ">"}, {other, "kort"}};
    for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{97}, std::size_t{700}, std::size_t{5000}}) {
        SCOPED_TRACE("pieces of " + std::to_string(pieceBytes));
        std::vector<WordFinder> finders = {WordFinder(word), WordFinder(other)};
        std::vector<ReplaceStream> streams(2);
        for (std::size_t p = 0; p < 2; ++p)
            streams[p].reset(finders[p], pairs[p].second);
        std::string result;
        std::string in;
        std::string out;
        std::size_t mostHeld = 0;
        for (std::size_t at = 0; at <= text.size(); at += pieceBytes) {
            const bool final = at + pieceBytes > text.size();
            in.assign(text.substr(std::min(at, text.size()), pieceBytes));
            for (ReplaceStream& stream : streams) {
                out.clear();
                ASSERT_TRUE(stream.feed(in, final, out, kNoLimit));
                in.swap(out);
                mostHeld = std::max(mostHeld, stream.heldBytes());
            }
            result += in;
        }
        EXPECT_EQ(result, referenceApplyPairs(text, pairs));
        // Twice the bound the stream keeps to, for the string's growth steps.
        EXPECT_LE(mostHeld, 2 * (3 * word.size() + pieceBytes));
    }
}

TEST(Utf8, FastCheckAgreesWithDecodingCharacterByCharacter)
{
    std::mt19937 random(15);
    const std::string_view pieces[] = {"a", "ö", "€", "😀", "\xC0\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\x9F\xBF",
                                       "\xED\xA0\x80", "\xF0\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xF4\x90\x80\x80",
                                       "\xF5\x80\x80\x80", "\x80", "\xFF", "\xE2\x82", "abcdefghijklmnop", "åäö", "\xC3", "\xA5",
                                       "\xC2\x80", "\xDF\xBF", "\xC1\x81"};
    // Mostly valid text, so that long runs pass the wide steps and their
    // edges fall inside characters.
    const std::string_view validPieces[] = {"a", "ö", "åäö", "abcdefghijklmnop", "€", "😀"};
    for (int i = 0; i < 50000; ++i) {
        std::string bytes;
        // Long enough for the sixteen- and thirty-two-byte steps, with their
        // edges anywhere.
        const int count = static_cast<int>(random() % (i % 2 == 0 ? 10 : 80));
        for (int k = 0; k < count; ++k) {
            if (i % 3 == 0)
                bytes += static_cast<char>(random());
            else if (i % 3 == 1)
                bytes += validPieces[random() % (random() % 8 == 0 ? std::size(validPieces) : 4)];
            else
                bytes += pieces[random() % std::size(pieces)];
        }
        if (i % 3 == 1 && !bytes.empty() && random() % 2 == 0)
            bytes[random() % bytes.size()] = static_cast<char>(random()); // one byte off
        ASSERT_EQ(isValidUtf8(bytes), referenceIsValidUtf8(bytes)) << "case " << i;
    }
}

TEST(StreamingSteps, Utf8VerdictInPiecesMatchesTheWholeBytes)
{
    std::mt19937 random(14);
    Utf8Validator validator;
    const std::string_view letters[] = {"a", "ö", "€", "😀", "\xC3", "\xA4", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                        "\xC0\xAF", "\xFF"};
    for (int i = 0; i < 20000; ++i) {
        std::string bytes;
        const int count = static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k)
            bytes += letters[random() % (i % 2 == 0 ? 4 : std::size(letters))];
        validator.reset();
        for (std::string_view piece : randomPieces(random, bytes))
            validator.feed(piece);
        ASSERT_EQ(validator.valid(), referenceIsValidUtf8(bytes)) << "case " << i;
    }
}

} // namespace
