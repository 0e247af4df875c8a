// The text steps of a run on their own: line text, replacement, encodings.
// The fast versions are checked against the plain reference versions on many
// random texts made of the characters that matter (CR, LF, and a small
// alphabet so that words occur often and overlap).
#include "core/encoding/LineText.h"
#include "core/text/PairApplier.h"
#include "ReferenceText.h"
#include "core/encoding/TextEncoding.h"
#include "core/base/WorkTicker.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>
#include <string>

using namespace brisano;

namespace {

// For the tests in which growth is not the point: no result can be longer than this.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The length is uniform from 0 to maxLength, both included, so empty texts come up too. The
// alphabet must not be empty, or size() - 1 wraps around. A character listed twice is drawn twice
// as often: in "aab\r\n" an a comes up two times in five.
std::string randomText(std::mt19937& random, std::string_view alphabet, std::size_t maxLength)
{
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text(length(random), ' ');
    for (char& c : text)
        c = alphabet[pick(random)];
    return text;
}

// One pair applied the way a run applies pairs to a text in memory; text is
// the result afterwards (as it was when the pair is refused).
std::optional<std::size_t> applyOnePair(PairApplier& applier, std::string& text, std::string_view word,
                                        std::string_view replacement, std::size_t maxBytes,
                                        WorkTicker* ticker = nullptr)
{
    applier.setPairs({{word, replacement}});
    applier.start(text);
    const std::optional<std::size_t> count = applier.apply(0, maxBytes, ticker);
    // Done before the count is looked at, so after a refusal the caller sees what the applier
    // holds then, and a test can check that it is unchanged.
    text.swap(applier.text());
    return count;
}

TEST(LineText, MatchesReadingLineByLine)
{
    struct Row { const char* name; std::string bytes; std::string text; };
    // A CR LF or a lone CR ends a line, the lines are joined by CR LF, and nothing follows the
    // last one. So "a\r\rb" is the lines a, empty and b, giving "a\r\n\r\nb", while "abc\r\r" is
    // abc and one empty line, giving "abc\r\n".
    const Row rows[] = {
        {"empty file has no lines", "", ""},
        {"single line end", "\r\n", ""},
        {"two empty lines then abc", "\r\n\r\nabc", "\r\n\r\nabc"},
        {"final CR LF is not a line", "abc\r\n", "abc"},
        {"lone CR ends a line", "a\rb\r", "a\r\nb"},
        {"CR CR makes an empty line", "a\r\rb", "a\r\n\r\nb"},
        {"lone LF is ordinary", "a\nb\n", "a\nb\n"},
        {"LF CR", "a\n\rb", "a\n\r\nb"},
        {"trailing lone CRs", "abc\r\r", "abc\r\n"},
    };
    // Starts filled and is used again for each row, so a build that appended to the old content,
    // or left some of it behind, would fail here.
    std::string text = "old content";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        buildLineText(row.bytes, text);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(referenceLineText(row.bytes), row.text);
    }
}

TEST(LineText, AgreesWithReferenceOnRandomTexts)
{
    // With a fixed seed a failing text comes up again at the same turn when the test is repeated
    // with the same standard library.
    std::mt19937 random(20240601);
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        const std::string bytes = randomText(random, "ab\r\n", 24);
        buildLineText(bytes, text);
        // PrintToString escapes CR and LF; printed raw they would not be visible in the message.
        ASSERT_EQ(text, referenceLineText(bytes)) << "bytes: " << ::testing::PrintToString(bytes);
    }
}

TEST(OnePair, LiteralLeftToRightWithoutRescanning)
{
    struct Row { const char* name; const char* text; const char* word; const char* replacement; const char* result; std::size_t count; };
    // The first two rows pin the order. In aaa the match at 0 uses two letters and the search goes
    // on at 2, where one a is left: ba, count 1. With a to aa the inserted letters are not
    // searched again, so aa ends as aaaa with count 2.
    const Row rows[] = {
        {"aa to b", "aaa", "aa", "b", "ba", 1},
        {"a to aa", "aa", "a", "aa", "aaaa", 2},
        {"case-sensitive", "Hej hej", "hej", "hallå", "Hej hallå", 1},
        {"same length in place", "gammal gammal", "gammal", "nytt12", "nytt12 nytt12", 2},
        {"shrinking", "x.gammal.se.y.gammal.se", "gammal.se", "ny.se", "x.ny.se.y.ny.se", 2},
        {"growing", "a-b-a", "a", "ÅÄÖ", "ÅÄÖ-b-ÅÄÖ", 2},
        {"no match", "abc", "x", "y", "abc", 0},
        {"empty word", "abc", "", "y", "abc", 0},
        {"to empty", "abcabc", "b", "", "acac", 2},
        {"word longer than text", "ab", "abc", "x", "ab", 0},
        {"whole text", "abc", "abc", "", "", 1},
    };
    // One applier serves all rows, so anything left over from an earlier pair or text would show
    // in a later one.
    PairApplier applier;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = row.text;
        const auto count = applyOnePair(applier, text, row.word, row.replacement, kNoLimit);
        ASSERT_TRUE(count.has_value());
        EXPECT_EQ(*count, row.count);
        EXPECT_EQ(text, row.result);
        EXPECT_EQ(referenceReplaceAll(row.text, row.word, row.replacement), row.result);
    }
}

TEST(OnePair, AgreesWithReferenceOnRandomTexts)
{
    std::mt19937 random(42);
    PairApplier applier;
    for (int i = 0; i < 30000; ++i) {
        // The doubled a makes runs such as aaa likely, where the word can overlap itself. Word and
        // replacement may both come out empty, and a replacement may contain the word it replaces.
        const std::string original = randomText(random, "aab\r\n", 40);
        const std::string word = randomText(random, "ab", 3);
        const std::string replacement = randomText(random, "abc", 5);
        std::string text = original;
        const auto count = applyOnePair(applier, text, word, replacement, kNoLimit);
        ASSERT_TRUE(count.has_value());
        ASSERT_EQ(text, referenceReplaceAll(original, word, replacement))
            << ::testing::PrintToString(original) << " " << word << " -> " << replacement;
    }
}

TEST(OnePair, FindsEveryMatchInLongTexts)
{
    // Long texts are searched block by block, with a fallback for texts made
    // of the word's own bytes; matches must be found wherever they fall:
    // clustered at regular edges, scattered at random, and right behind one
    // another.
    std::mt19937 random(99);
    PairApplier applier;
    // The lengths 2, 6 and 11 make the six-byte word shrink, keep its size and grow.
    for (const char* replacement : {"XY", "XYZW12", "XYZW1234567"}) {
        std::string original(300000, '.');
        for (std::size_t edge = 65536; edge < original.size(); edge += 65536) {
            // The four writes overlap. What stands from edge - 7 on is ordoordoordord: two
            // beginnings that break off after four letters, then one whole word at edge + 1.
            for (std::size_t offset : {edge - 7, edge - 3, edge, edge + 1})
                original.replace(offset, 6, "ordord");
        }
        // The last possible start is size - 7, so six bytes fit and replace never makes the text
        // longer. These words may land on each other or on the clusters above.
        for (int i = 0; i < 40; ++i)
            original.replace(std::uniform_int_distribution<std::size_t>(0, original.size() - 7)(random), 6, "ordord");
        // The word dor lies across the two halves of ordord, o is a single byte, and d. is found
        // where a word meets the dots around it.
        for (const char* word : {"ordord", "dor", "o", "d."}) {
            SCOPED_TRACE(std::string(word) + " -> " + replacement);
            std::string text = original;
            ASSERT_TRUE(applyOnePair(applier, text, word, replacement, kNoLimit).has_value());
            EXPECT_EQ(text, referenceReplaceAll(original, word, replacement));
        }
    }
}

TEST(OnePair, RefusesToGrowPastTheLimitAndLeavesTextAlone)
{
    PairApplier applier;
    std::string text(100, 'a');
    // A hundred letters doubled need exactly 200 bytes. A limit of 199 refuses and 200 lets it
    // through, so a result may be as long as the limit.
    EXPECT_FALSE(applyOnePair(applier, text, "a", "aa", 199).has_value());
    EXPECT_EQ(text, std::string(100, 'a'));
    EXPECT_EQ(applyOnePair(applier, text, "a", "aa", 200), std::optional<std::size_t>(100));
    EXPECT_EQ(text, std::string(200, 'a'));
}

TEST(OnePair, TicksWhileWorkingThroughLargeTexts)
{
    int ticks = 0;
    WorkTicker ticker([&] { ++ticks; }, 1000);
    PairApplier applier;
    std::string text(10000, 'x');
    applyOnePair(applier, text, "x", "yy", kNoLimit, &ticker);
    // A lower bound, so the applier may tick more often without breaking the test.
    EXPECT_GE(ticks, 10);
}

TEST(TextEncoding, RecognisesWhatIsNotText)
{
    struct Row { const char* name; std::string bytes; bool text; };
    // Texts with a NUL are built with their length, since a string made from a plain literal would
    // stop at the first one. The two UTF-16 rows hold no NUL, so there the byte order mark alone
    // has to give them away.
    const Row rows[] = {
        {"plain", "hej\r\n", true},
        {"empty", "", true},
        {"UTF-8 BOM", "\xEF\xBB\xBFhej", true},
        {"Windows-1252", "Malm\xF6", true},
        {"NUL byte", std::string("ab\0cd", 5), false},
        {"UTF-16 LE BOM", "\xFF\xFEh\x01", false},
        {"UTF-16 BE BOM", "\xFE\xFF\x01h", false},
        {"UTF-32 LE BOM", std::string("\xFF\xFE\0\0", 4), false},
        {"UTF-32 BE BOM", std::string("\0\0\xFE\xFF", 4), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(looksLikeText(row.bytes), row.text);
    }
}

TEST(TextEncoding, StrictUtf8)
{
    struct Row { const char* name; std::string bytes; bool valid; };
    // The bad rows break different rules: C0 AF spells a slash in two bytes instead of one, ED A0
    // 80 is the surrogate U+D800, and F4 90 80 80 is U+110000, one past the last code point. Two
    // rows put the fault behind a run of ASCII, where a check that takes several bytes at a time
    // must still find it.
    const Row rows[] = {
        {"ASCII longer than a word", "abcdefghijklmnopqrstuvwxyz", true},
        {"Swedish", "Åsa på ön äter räksmörgås", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"Windows-1252 ö", "Malm\xF6", false},
        {"cut short at end", "abcdefgh\xC3", false},
        {"lone continuation", "\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"invalid after ASCII run", "abcdefghijklmnop\xFF", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isValidUtf8(row.bytes), row.valid);
    }
}

TEST(TextEncoding, Windows1252)
{
    std::string out;
    ASSERT_TRUE(utf8ToWindows1252("Åsa räksmörgås €5 – “ok” Ÿ", out));
    // The literal is split after \x80 because a hex escape takes in all hex digits that follow,
    // and the 5 would become part of it.
    EXPECT_EQ(out, "\xC5sa r\xE4ksm\xF6rg\xE5s \x80" "5 \x96 \x93ok\x94 \x9F");
    // The ó has a place in Windows-1252 but Ł and ź have none, and one such character is enough to
    // refuse the whole text.
    EXPECT_FALSE(utf8ToWindows1252("Łódź", out));
    EXPECT_FALSE(utf8ToWindows1252("😀", out));
    EXPECT_FALSE(utf8ToWindows1252("\xC2\x81", out)); // U+0081: a gap in the code page
    EXPECT_FALSE(utf8ToWindows1252("Malm\xF6", out)); // not UTF-8 to begin with
}

} // namespace
