// Pair files: what a CSV file gives, every way it is refused and on which
// line, and that writing the lists and reading them again is exact.
#include "TempFolder.h"

#include "core/pairfile/PairFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace brisano;

namespace {

using Pairs = std::vector<ReplacementPair>;

// One file that must be accepted: its bytes as they would lie on disk, and the pairs expected in
// file order.
struct ReadCase
{
    const char* name;
    std::string bytes;
    Pairs pairs;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. It makes a failing row show its name instead of a dump of the object's bytes.
void PrintTo(const ReadCase& row, std::ostream* out)
{
    *out << row.name;
}

// Adds nothing of its own; TEST_P needs a fixture class that carries the parameter type.
class PairFileReads : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(PairFileReads, GivesThePairs)
{
    const PairFileResult result = PairFile::parse(GetParam().bytes);
    // The problem and line are printed here because a refused file gives no pairs, and comparing
    // those would not tell why.
    ASSERT_TRUE(result.ok()) << static_cast<int>(result.problem) << " on line " << result.line;
    EXPECT_EQ(result.pairs, GetParam().pairs);
}

// Where a row could be split in more than one way, comma is preferred, then semicolon, then tab,
// but only if every record gets two fields. In "1,5;1.5" followed by "2;2.0", commas leave the
// second record with one field, so semicolons win. In "1,5;1.5" followed by "2,25;2.25", commas
// fit both records and win, giving "1" and "5;1.5". Some literals are cut after a hex escape
// because the escape would otherwise take a following a, b or c as another digit.
INSTANTIATE_TEST_SUITE_P(
    PairFile, PairFileReads,
    ::testing::Values(
        ReadCase{"LfLineEnds", "gammal,ny\nett,två\n", {{"gammal", "ny"}, {"ett", "två"}}},
        ReadCase{"CrLfLineEnds", "gammal,ny\r\nett,två\r\n", {{"gammal", "ny"}, {"ett", "två"}}},
        ReadCase{"LoneCrEndsALine", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        ReadCase{"LastRecordWithoutLineEnd", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF" "a,b\r\n", {{"a", "b"}}},
        ReadCase{"OnlyAByteOrderMark", "\xEF\xBB\xBF", {}},
        ReadCase{"EmptyFile", "", {}},
        ReadCase{"BlankLinesSkipped", "\n\r\na,b\n\n\r\n\nc,d\n\n", {{"a", "b"}, {"c", "d"}}},
        ReadCase{"QuotedComma", "\"a,b\",\"c,d\"\n", {{"a,b", "c,d"}}},
        ReadCase{"DoubledQuotes", "\"say \"\"hej\"\"\",\"\"\"\"\n", {{"say \"hej\"", "\""}}},
        ReadCase{"QuotedLineEndsKeptExactly", "\"a\r\nb\",\"c\nd\re\"\r\n", {{"a\r\nb", "c\nd\re"}}},
        ReadCase{"UnquotedSpacesAndTabsKept", "  a b\t, c \n", {{"  a b\t", " c "}}},
        ReadCase{"QuotedSpacesKept", "\" a \",\"\t\"\n", {{" a ", "\t"}}},
        ReadCase{"EmptyReplacementUnquoted", "a,\n", {{"a", ""}}},
        ReadCase{"EmptyReplacementQuoted", "a,\"\"\r\n", {{"a", ""}}},
        ReadCase{"SwedishAndWideCharacters", "räksmörgås,€ 𝄞\n", {{"räksmörgås", "€ 𝄞"}}},
        ReadCase{"SpreadsheetExport",
                 "\xEF\xBB\xBFwww.gammal.se,www.ny.se\r\n\"Hej, världen\",\"Hej då\r\nvärlden\"\r\n",
                 {{"www.gammal.se", "www.ny.se"}, {"Hej, världen", "Hej då\r\nvärlden"}}},
        // The separator is whichever gives every record two fields.
        ReadCase{"Semicolons", "gammal;ny\r\nett;två\r\n", {{"gammal", "ny"}, {"ett", "två"}}},
        ReadCase{"Tabs", "gammal\tny\nett\ttvå", {{"gammal", "ny"}, {"ett", "två"}}},
        ReadCase{"SemicolonsWithQuotedSemicolonsAndCommas", "\"1,5;2\";\"a\"\"b\"\r\nx;\"y;z\"\r\n",
                 {{"1,5;2", "a\"b"}, {"x", "y;z"}}},
        ReadCase{"TabsWithQuotedTabsAndCommas", "\"a\tb\"\tc,d\n\"e,f\"\t\"\t\"\n", {{"a\tb", "c,d"}, {"e,f", "\t"}}},
        ReadCase{"SemicolonsWithQuotedLineEnd", "a;\"b\r\nc\"\r\nd;e\r\n", {{"a", "b\r\nc"}, {"d", "e"}}},
        ReadCase{"CommaWinsOverSemicolon", "a;b,c;d\n", {{"a;b", "c;d"}}},
        ReadCase{"CommaWinsOverTab", "a\tb,c\td\n", {{"a\tb", "c\td"}}},
        ReadCase{"SemicolonWinsOverTab", "a\tb;c\td\n", {{"a\tb", "c\td"}}},
        ReadCase{"SemicolonsWhereCommasAreDecimals", "1,5;1.5\n2;2.0\n", {{"1,5", "1.5"}, {"2", "2.0"}}},
        ReadCase{"CommaWinsWhereEachRecordHasOne", "1,5;1.5\n2,25;2.25\n", {{"1", "5;1.5"}, {"2", "25;2.25"}}},
        // Not UTF-8 and without a mark: Windows-1252.
        ReadCase{"Windows1252", "r\xE4ksm\xF6rg\xE5s;\x80 \x93" "citat\x94\r\n\xC5r;\x9F\r\n",
                 {{"räksmörgås", "€ “citat”"}, {"År", "Ÿ"}}},
        ReadCase{"Windows1252InQuotedField", "\"caf\xE9, bar\",\"na\xEFve\"\n", {{"café, bar", "naïve"}}},
        ReadCase{"ValidUtf8IsNotWindows1252", "\xC3\xA5,\xC3\xA4\n", {{"å", "ä"}}}));

// One file that must be refused, with the first problem expected and its line, counted from 1.
struct ErrorCase
{
    const char* name;
    std::string bytes;
    PairFileProblem problem;
    // For a wrong number of fields this is the line where the record starts. For a stray quote or
    // an unreadable byte it is the line of the quote or byte itself, even inside a record that
    // spans several lines.
    std::size_t line;
};

void PrintTo(const ErrorCase& row, std::ostream* out)
{
    *out << row.name;
}

class PairFileRefuses : public ::testing::TestWithParam<ErrorCase>
{
};

// A refusal is total: in "a,b\nc\n" the first record is sound, yet its pair is not handed out.
TEST_P(PairFileRefuses, NamesTheProblemAndLineAndGivesNoPairs)
{
    const PairFileResult result = PairFile::parse(GetParam().bytes);
    EXPECT_EQ(result.problem, GetParam().problem) << static_cast<int>(result.problem);
    EXPECT_EQ(result.line, GetParam().line);
    EXPECT_TRUE(result.pairs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    PairFile, PairFileRefuses,
    ::testing::Values(
        ErrorCase{"OneField", "a,b\nc\n", PairFileProblem::OneField, 2},
        ErrorCase{"OneFieldLastWithoutLineEnd", "a,b\nc", PairFileProblem::OneField, 2},
        ErrorCase{"OneQuotedEmptyField", "\"\"\n", PairFileProblem::OneField, 1},
        ErrorCase{"LineOfSpacesIsOneField", "a,b\n  \n", PairFileProblem::OneField, 2},
        ErrorCase{"ThreeFieldsAfterBlankLines", "a,b\n\n\nc,d,e\n", PairFileProblem::TooManyFields, 4},
        ErrorCase{"TrailingComma", "a,b,\n", PairFileProblem::TooManyFields, 1},
        ErrorCase{"EmptyWord", "a,b\n,c\n", PairFileProblem::EmptyWord, 2},
        ErrorCase{"EmptyQuotedWord", "\"\",c\r\n", PairFileProblem::EmptyWord, 1},
        ErrorCase{"RecordSpanningLinesNamedByItsFirstLine", "a,b\n\"x\ny\nz\",1,2\n",
                  PairFileProblem::TooManyFields, 2},
        ErrorCase{"LinesCountedPastQuotedLineEnds", "\"a\r\nb\",\"c\rd\"\r\nbad\r\n",
                  PairFileProblem::OneField, 4},
        ErrorCase{"CrLfCountsAsOneLine", "a,b\r\nc,d\r\n\r\ne\r\n", PairFileProblem::OneField, 4},
        ErrorCase{"LoneCrCountsAsALine", "a,b\rc,d\r\re\r", PairFileProblem::OneField, 4},
        ErrorCase{"ByteOrderMarkThenError", "\xEF\xBB\xBF" "a\n", PairFileProblem::OneField, 1},
        ErrorCase{"QuoteNeverClosed", "a,b\nc,\"d\n\ne,f\n", PairFileProblem::UnclosedQuote, 2},
        ErrorCase{"QuoteInUnquotedField", "a,b\nc\"d,e\n", PairFileProblem::StrayQuote, 2},
        ErrorCase{"TextAfterClosingQuote", "a,b\n\"c\"d,e\n", PairFileProblem::StrayQuote, 2},
        ErrorCase{"SpaceBeforeOpeningQuote", "a, \"b\"\n", PairFileProblem::StrayQuote, 1},
        ErrorCase{"StrayQuoteInsideMultiLineRecord", "\"a\nb\"x,c\n", PairFileProblem::StrayQuote, 2},
        // A mark means UTF-8, and the five bytes Windows-1252 leaves
        // undefined stand for no character at all.
        ErrorCase{"MarkThenLatin1Byte", "\xEF\xBB\xBF" "a,b\nc,d\n\xE5,e\n", PairFileProblem::UnknownEncoding, 3},
        ErrorCase{"MarkThenBadByteInsideQuotedField", "\xEF\xBB\xBF\"a\r\n\xFF\",b\r\n",
                  PairFileProblem::UnknownEncoding, 2},
        ErrorCase{"MarkThenOverlongSlash", "\xEF\xBB\xBF" "a,\xC0\xAF\n", PairFileProblem::UnknownEncoding, 1},
        ErrorCase{"Undefined81", "\xE5,b\nc,\x81\n", PairFileProblem::UnknownEncoding, 2},
        ErrorCase{"Undefined8D", "a,b\r\n\r\n\"\x8D\",d\r\n", PairFileProblem::UnknownEncoding, 3},
        ErrorCase{"Undefined8F", "\x8F;x\n", PairFileProblem::UnknownEncoding, 1},
        ErrorCase{"Undefined90", "a,b\rc,\x90\r", PairFileProblem::UnknownEncoding, 2},
        ErrorCase{"Undefined9D", "a\tb\n\xE9\x9D\tc\n", PairFileProblem::UnknownEncoding, 2},
        ErrorCase{"Utf16ByteOrderMark", std::string("\xFF\xFE" "a\0,\0b\0", 8), PairFileProblem::UnknownEncoding, 1},
        ErrorCase{"NulByteInFileThatIsNotUtf8", std::string("a,\xE5\nb,\0\n", 9), PairFileProblem::UnknownEncoding, 2},
        // No separator fits: what commas find.
        ErrorCase{"SemicolonsEmptyWord", "a;b\n;c\n", PairFileProblem::EmptyWord, 2},
        ErrorCase{"QuotedSeparatorsOnly", "\"a;b\"\n\"c\td\"\n", PairFileProblem::OneField, 1}));

// A refused file that also gives a hint about its separator, so the user can be told more than
// that commas did not fit.
struct HintCase
{
    const char* name;
    std::string bytes;
    PairFileProblem problem;
    std::size_t line;
    // Compared with seemsSeparatedBy, which is separate from the problem: the file stays refused
    // even when a separator is named.
    char separator;
};

void PrintTo(const HintCase& row, std::ostream* out)
{
    *out << row.name;
}

class PairFileSeemsSeparated : public ::testing::TestWithParam<HintCase>
{
};

// Where no separator fits and a record read with commas is one field holding a
// semicolon or a tab, that separator is named, with the first line where it
// goes wrong, or with the commas' where those get further.
TEST_P(PairFileSeemsSeparated, NamesTheSeparatorAndWhereItBreaks)
{
    const PairFileResult result = PairFile::parse(GetParam().bytes);
    EXPECT_EQ(result.problem, GetParam().problem) << static_cast<int>(result.problem);
    EXPECT_EQ(result.line, GetParam().line);
    EXPECT_EQ(result.seemsSeparatedBy, GetParam().separator);
    EXPECT_TRUE(result.pairs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    PairFile, PairFileSeemsSeparated,
    ::testing::Values(
        HintCase{"SemicolonsThreeFieldsEach", "a;b;c\nd;e;f\n", PairFileProblem::TooManyFields, 1, ';'},
        HintCase{"CommasThenSemicolons", "a,b\nc,d\ne;f\n", PairFileProblem::OneField, 3, ';'},
        HintCase{"SemicolonsOneRecordWithThree", "a;b\nc;d\n\ne;f;g\n", PairFileProblem::TooManyFields, 4, ';'},
        HintCase{"SemicolonsOneRecordWithOne", "a;b\r\nc\r\n", PairFileProblem::OneField, 2, ';'},
        HintCase{"SemicolonsStrayQuote", "a;b\nc;d\"e\n", PairFileProblem::StrayQuote, 2, ';'},
        HintCase{"TabsOneRecordWithThree", "a\tb\nc\td\te\n", PairFileProblem::TooManyFields, 2, '\t'},
        HintCase{"Windows1252SemicolonsBroken", "\xE5;\xE4\n\xF6\n", PairFileProblem::OneField, 2, ';'}));

TEST(PairFile, FormatsRecordsQuotingOnlyWhatNeedsIt)
{
    // Quotes are expected around a comma, a quote, a line end, a space or tab at the edge of a
    // word, an empty replacement and a byte order mark that starts a word. Unquoted at the start
    // of a file, such a mark would be read as the file's own and lost from the word. In the middle
    // of a word it needs no quotes.
    const Pairs pairs{{"gammal", "ny"},
                      {"a,b", "say \"hej\""},
                      {"ord", ""},
                      {" kant", "tab\t"},
                      {"rad\r\nslut", "lf\n"},
                      {"\xEF\xBB\xBFmärke", "mitt i \xEF\xBB\xBF"}};
    // Records are joined by comma and each one ends in CRLF, the last included, whatever line ends
    // the words hold inside.
    EXPECT_EQ(PairFile::format(pairs), "gammal,ny\r\n"
                                       "\"a,b\",\"say \"\"hej\"\"\"\r\n"
                                       "ord,\"\"\r\n"
                                       "\" kant\",\"tab\t\"\r\n"
                                       "\"rad\r\nslut\",\"lf\n\"\r\n"
                                       "\"\xEF\xBB\xBFmärke\",mitt i \xEF\xBB\xBF\r\n");
}

TEST(PairFile, WritingAndReadingAgainGivesTheSamePairs)
{
    // These words are made of what the format itself uses: separators, quotes, each kind of line
    // end, edge spaces and the mark. The last list also holds semicolons and a tab, which must not
    // draw the reader away from the comma. The empty list has to come back as no pairs, not as a
    // refusal.
    const std::vector<Pairs> lists{
        {},
        {{"a", "b"}},
        {{",", "\""}, {"\"\"", ",,"}, {"\"a\"", "b\"c"}},
        {{"\r\n", "\n"}, {"\r", "x\r"}, {"\n\n", "\r\r\n"}, {"slut\r", "\rstart"}},
        {{" ", "  "}, {"\t", " a\t"}, {"a ", " "}},
        {{"ord", ""}, {"x", ""}},
        {{"\xEF\xBB\xBF", "\xEF\xBB\xBF"}, {"\xEF\xBB\xBFx", "y"}},
        {{"räksmörgås", "blåbärssylt"}, {"€", "𝄞"}},
        {{"#", "="}, {"'", ";"}, {"a;b", "c\td"}},
    };
    for (const Pairs& pairs : lists) {
        const std::string bytes = PairFile::format(pairs);
        const PairFileResult result = PairFile::parse(bytes);
        // Stops at the first list that is refused, with the written bytes in the message.
        ASSERT_TRUE(result.ok()) << bytes << ": " << static_cast<int>(result.problem) << " on line " << result.line;
        EXPECT_EQ(result.pairs, pairs) << bytes;
        // Formatting what was read must give the same bytes, so saving a list unchanged does not
        // alter its file.
        EXPECT_EQ(PairFile::format(result.pairs), bytes);
    }
}

TEST(PairFile, ReadsARealFile)
{
    TempFolder folder;
    // Has a byte order mark, a quoted comma and no line end after the last record, so the bytes
    // must come through from disk to the parser unchanged.
    const std::string path = folder.write("ordlista.csv", "\xEF\xBB\xBFgammal,ny\r\n\"a,b\",c");
    const PairFileResult result = PairFile::read(path);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.pairs, (Pairs{{"gammal", "ny"}, {"a,b", "c"}}));
}

TEST(PairFile, FileThatCannotBeReadGivesTheSystemsReason)
{
    TempFolder folder;
    // Written only so that the folder mapp exists to be read as if it were a file.
    folder.write("mapp/fil.txt", "x");
    // A missing file and a folder can fail at different steps: on Linux a folder can be opened for
    // reading, and it is the read that fails. Both must end as Unreadable.
    for (const std::string& path : {folder.path("saknas.csv"), folder.path("mapp")}) {
        const PairFileResult result = PairFile::read(path);
        EXPECT_EQ(result.problem, PairFileProblem::Unreadable) << path;
        // Only that there is a reason is checked, since its wording comes from the system.
        EXPECT_FALSE(result.systemError.empty()) << path;
        EXPECT_TRUE(result.pairs.empty());
    }
}

} // namespace
