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

struct ReadCase
{
    const char* name;
    std::string bytes;
    Pairs pairs;
};

void PrintTo(const ReadCase& row, std::ostream* out)
{
    *out << row.name;
}

class PairFileReads : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(PairFileReads, GivesThePairs)
{
    const PairFileResult result = PairFile::parse(GetParam().bytes);
    ASSERT_TRUE(result.ok()) << static_cast<int>(result.problem) << " on line " << result.line;
    EXPECT_EQ(result.pairs, GetParam().pairs);
}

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
                 {{"www.gammal.se", "www.ny.se"}, {"Hej, världen", "Hej då\r\nvärlden"}}}));

struct ErrorCase
{
    const char* name;
    std::string bytes;
    PairFileProblem problem;
    std::size_t line;
};

void PrintTo(const ErrorCase& row, std::ostream* out)
{
    *out << row.name;
}

class PairFileRefuses : public ::testing::TestWithParam<ErrorCase>
{
};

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
        ErrorCase{"Latin1Byte", "a,b\nc,d\n\xE5,e\n", PairFileProblem::NotUtf8, 3},
        ErrorCase{"BadByteInsideQuotedField", "\"a\r\n\xFF\",b\r\n", PairFileProblem::NotUtf8, 2},
        ErrorCase{"OverlongSlash", "a,\xC0\xAF\n", PairFileProblem::NotUtf8, 1},
        ErrorCase{"Utf16ByteOrderMark", std::string("\xFF\xFE" "a\0,\0b\0", 8), PairFileProblem::NotUtf8, 1}));

TEST(PairFile, FormatsRecordsQuotingOnlyWhatNeedsIt)
{
    const Pairs pairs{{"gammal", "ny"},
                      {"a,b", "say \"hej\""},
                      {"ord", ""},
                      {" kant", "tab\t"},
                      {"rad\r\nslut", "lf\n"},
                      {"\xEF\xBB\xBFmärke", "mitt i \xEF\xBB\xBF"}};
    EXPECT_EQ(PairFile::format(pairs), "gammal,ny\r\n"
                                       "\"a,b\",\"say \"\"hej\"\"\"\r\n"
                                       "ord,\"\"\r\n"
                                       "\" kant\",\"tab\t\"\r\n"
                                       "\"rad\r\nslut\",\"lf\n\"\r\n"
                                       "\"\xEF\xBB\xBFmärke\",mitt i \xEF\xBB\xBF\r\n");
}

TEST(PairFile, WritingAndReadingAgainGivesTheSamePairs)
{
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
        ASSERT_TRUE(result.ok()) << bytes << ": " << static_cast<int>(result.problem) << " on line " << result.line;
        EXPECT_EQ(result.pairs, pairs) << bytes;
        EXPECT_EQ(PairFile::format(result.pairs), bytes);
    }
}

TEST(PairFile, ReadsARealFile)
{
    TempFolder folder;
    const std::string path = folder.write("ordlista.csv", "\xEF\xBB\xBFgammal,ny\r\n\"a,b\",c");
    const PairFileResult result = PairFile::read(path);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.pairs, (Pairs{{"gammal", "ny"}, {"a,b", "c"}}));
}

TEST(PairFile, FileThatCannotBeReadGivesTheSystemsReason)
{
    TempFolder folder;
    folder.write("mapp/fil.txt", "x");
    for (const std::string& path : {folder.path("saknas.csv"), folder.path("mapp")}) {
        const PairFileResult result = PairFile::read(path);
        EXPECT_EQ(result.problem, PairFileProblem::Unreadable) << path;
        EXPECT_FALSE(result.systemError.empty()) << path;
        EXPECT_TRUE(result.pairs.empty());
    }
}

} // namespace
