/*
 * Checks how a path gets from the text box into the list of files, and how rows leave it again.
 * The box is a string the caller owns: addFileFromBox empties it in place, while browseForFile
 * returns the new box text together with the name to remember for the next call. Each test builds
 * its own state, so their order does not matter.
 */
#include "core/lists/BrowseForFile.h"
#include "core/lists/FileList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using brisano::browseForFile;
using brisano::FileList;
using brisano::RowList;

namespace {

TEST(FileList, AddFromBoxTakesTheTextUnchangedAndEmptiesTheBox)
{
    FileList files;
    // A repeated path, an empty row and outer spaces all count: nothing is merged, dropped or
    // trimmed, so five adds give five rows in this order.
    const std::string rows[] = {"/srv/webb/index.html", "", "/srv/webb/index.html", " brev.doc ", "målfiler/ändrad.html"};
    for (const std::string& row : rows) {
        // A copy, since the call empties its argument and rows is compared again below.
        std::string pathBoxText = row;
        EXPECT_TRUE(files.addFileFromBox(pathBoxText));
        EXPECT_EQ(pathBoxText, "");
    }
    ASSERT_EQ(files.paths().count(), 5);
    for (std::int16_t i = 0; i < 5; ++i)
        EXPECT_EQ(files.paths().text(i), rows[i]);
}

TEST(FileList, AddToAFullListStillEmptiesTheBox)
{
    FileList files;
    // Equal rows fill the list too, so the refusal below comes from the row limit alone.
    for (int i = 0; i < RowList::kMaxRows; ++i) {
        std::string pathBoxText = "f";
        ASSERT_TRUE(files.addFileFromBox(pathBoxText));
    }
    std::string pathBoxText = "/tmp/sista.txt";
    EXPECT_FALSE(files.addFileFromBox(pathBoxText));
    EXPECT_EQ(pathBoxText, "");
    EXPECT_EQ(files.paths().count(), RowList::kMaxRows);
}

TEST(FileList, removeSelectedFile)
{
    FileList files;
    for (const char* row : {"a", "b", "c"}) {
        std::string pathBoxText = row;
        files.addFileFromBox(pathBoxText);
    }
    EXPECT_FALSE(files.removeSelectedFile()); // nothing selected: nothing happens
    EXPECT_EQ(files.paths().count(), 3);

    // Rows count from 0, so this removes "c"; afterwards no row is selected, not even a neighbour.
    files.paths().select(2);
    EXPECT_TRUE(files.removeSelectedFile());
    EXPECT_EQ(files.paths().count(), 2);
    EXPECT_EQ(files.paths().text(1), "b");
    EXPECT_EQ(files.paths().selectedIndex(), RowList::kNoRow);

    files.clearFiles();
    EXPECT_EQ(files.paths().count(), 0);
}

TEST(BrowseForFile, PutsTheDialogNameIntoTheBoxUnlessItEndsInDotDoc)
{
    struct Row
    {
        const char* name;
        const char* pathBoxText;
        const char* remembered;
        // No value means the dialog was cancelled; the remembered name then stands in for the
        // choice.
        std::optional<std::string> chosen;
        const char* expectedText1;
        const char* expectedRemembered;
    };
    // The suffix test is exact and case-sensitive, and it guards only the box: choosing
    // "/hem/brev.doc" leaves "skrivet" there but is still remembered.
    const Row rows[] = {
        {"chosen file", "skrivet", "", "/hem/åsa/sida.html", "/hem/åsa/sida.html", "/hem/åsa/sida.html"},
        {"cancel before any choice empties the box", "/skrivet/för/hand", "", std::nullopt, "", ""},
        {"cancel after a choice brings it back", "annat", "/hem/åsa/sida.html", std::nullopt,
         "/hem/åsa/sida.html", "/hem/åsa/sida.html"},
        {"chosen .doc keeps the box", "skrivet", "", "/hem/brev.doc", "skrivet", "/hem/brev.doc"},
        {"cancel with remembered .doc keeps the box", "skrivet", "/hem/brev.doc", std::nullopt, "skrivet",
         "/hem/brev.doc"},
        {"upper case .DOC goes in", "skrivet", "", "/hem/BREV.DOC", "/hem/BREV.DOC", "/hem/BREV.DOC"},
        {".docx goes in", "skrivet", "", "/hem/brev.docx", "/hem/brev.docx", "/hem/brev.docx"},
        {"name .doc itself keeps the box", "skrivet", "", ".doc", "skrivet", ".doc"},
        {"short name goes in", "skrivet", "", "doc", "doc", "doc"},
        {"non-ASCII before .doc keeps the box", "skrivet", "", "/hem/ö.doc", "skrivet", "/hem/ö.doc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto outcome = browseForFile(row.pathBoxText, row.remembered, row.chosen);
        EXPECT_EQ(outcome.pathBoxText, row.expectedText1);
        EXPECT_EQ(outcome.rememberedName, row.expectedRemembered);
    }
}

TEST(FileList, HandTypedDotDocPathIsAddedLikeAnyOther)
{
    FileList files;
    std::string pathBoxText = "/hem/brev.doc";
    // The .doc exception belongs to browseForFile; adding does not look at the suffix.
    EXPECT_TRUE(files.addFileFromBox(pathBoxText));
    EXPECT_EQ(files.paths().text(0), "/hem/brev.doc");
}

} // namespace
