/*
 * Builds real directory trees on disk and checks what two folder walks and the list that takes in
 * paths make of them. filesInFolder is held to its order and to what it leaves out,
 * textFilesInFolder to which of the files it keeps and how many it counts as passed over, and
 * addPaths to its limit on rows. GoogleTest makes a new fixture object for each test, so links
 * added or permissions removed in one test do not reach the next. Expected paths come from the
 * same TempFolder as the folder handed in, so whole strings can be compared.
 */
#include "core/lists/FileList.h"
#include "core/lists/FilesInFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using brisano::FileList;
using brisano::filesInFolder;
using brisano::textFilesInFolder;
using brisano::RowList;

namespace fs = std::filesystem;

namespace {

// A web folder as a user would drop it: Swedish names, nested folders, a
// repository and hidden files at several depths, an empty folder.
class FolderTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last entry has a visible name below a hidden folder, so it shows that hidden folders
        // are not entered, not just that dotted file names are dropped.
        for (const char* file : {"webb/index.html", "webb/Översikt.html", "webb/ändrad.txt", "webb/bilder/logga.svg",
                                 "webb/bilder/äldre/gammal.png", "webb/a b/mellanslag.txt", "webb/.hidden",
                                 "webb/.git/config", "webb/.git/objects/ab/cdef", "webb/bilder/.cache/tumnagel.png",
                                 "webb/.dold mapp/synlig.txt"})
            m_tree.write(file, "x");
        // No file lies in this folder, so it has to be made by itself.
        fs::create_directories(m_tree.root() / "webb/tom");
    }

    std::string path(const char* relative) const { return m_tree.path(relative); }

    TempFolder m_tree;
};

TEST_F(FolderTree, ListsEveryVisibleRegularFileInSortedPathOrder)
{
    // Component by component, byte-wise: the UTF-8 bytes of å, ä, ö and Ö
    // sort after every ASCII letter, and "Ö" (C3 96) before "ä" (C3 A4).
    const std::vector<std::string> expected = {
        path("webb/a b/mellanslag.txt"),   path("webb/bilder/logga.svg"), path("webb/bilder/äldre/gammal.png"),
        path("webb/index.html"),           path("webb/Översikt.html"),    path("webb/ändrad.txt"),
    };
    // Equality of the whole vectors checks the order and also that five of the eleven files
    // written, those hidden or below a hidden folder, are missing.
    EXPECT_EQ(filesInFolder(path("webb")), expected);
}

TEST_F(FolderTree, ASubfolderGivesOnlyItsOwnFiles)
{
    EXPECT_EQ(filesInFolder(path("webb/bilder")),
              (std::vector<std::string>{path("webb/bilder/logga.svg"), path("webb/bilder/äldre/gammal.png")}));
    EXPECT_TRUE(filesInFolder(path("webb/tom")).empty());
}

TEST_F(FolderTree, LinksToFilesCountAndLinksToFoldersAreNotFollowed)
{
    // The link is listed under its own name, so the page it points to appears twice in the full
    // listing.
    fs::create_symlink(m_tree.root() / "webb/index.html", m_tree.root() / "webb/länk.html");
    // This link points to a folder above itself: a walk that followed it would come back to webb
    // again and again. It must not show up as a file either.
    fs::create_directory_symlink(m_tree.root() / "webb", m_tree.root() / "webb/bilder/slinga");
    EXPECT_EQ(filesInFolder(path("webb/bilder")),
              (std::vector<std::string>{path("webb/bilder/logga.svg"), path("webb/bilder/äldre/gammal.png")}));
    EXPECT_EQ(filesInFolder(path("webb")),
              (std::vector<std::string>{path("webb/a b/mellanslag.txt"), path("webb/bilder/logga.svg"),
                                        path("webb/bilder/äldre/gammal.png"), path("webb/index.html"),
                                        path("webb/länk.html"), path("webb/Översikt.html"),
                                        path("webb/ändrad.txt")}));
}

TEST_F(FolderTree, AFolderTheUserMayNotReadIsPassedOver)
{
    // Permission bits do not hold root back, so bilder would still be listed and the expectation
    // below would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    fs::permissions(m_tree.root() / "webb/bilder", fs::perms::owner_all, fs::perm_options::remove);
    EXPECT_EQ(filesInFolder(path("webb")),
              (std::vector<std::string>{path("webb/a b/mellanslag.txt"), path("webb/index.html"),
                                        path("webb/Översikt.html"), path("webb/ändrad.txt")}));
}

TEST_F(FolderTree, MissingFolderOrAFileGivesNothing)
{
    EXPECT_TRUE(filesInFolder(path("finns inte")).empty());
    // A path to a file is not treated as a list of one.
    EXPECT_TRUE(filesInFolder(path("webb/index.html")).empty());
    EXPECT_TRUE(filesInFolder("").empty());
}

// A site as it is dropped: pages beside pictures and files in wide
// encodings. Each row says whether the folder should give the file.
TEST(TextFilesInFolder, GivesTheTextFilesAndCountsTheRest)
{
    using namespace std::string_literals;
    struct Row
    {
        const char* name;
        std::string bytes;
        bool text;
    };
    // The NUL lands at index kTextSniffBytes, the first byte past the part looked at. The s suffix
    // keeps the bytes after the NUL, where a plain literal would end.
    const std::string lateNul = std::string(brisano::kTextSniffBytes, 'a') + "\0b"s;
    const std::vector<Row> rows = {
        {"sajt/bilder/logga.jpg", "\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01"s, false},
        {"sajt/utf16.txt", "\xFF\xFEh\0e\0j\0"s, false},
        {"sajt/utf16be.txt", "\xFE\xFF\0h\0e\0j"s, false},
        {"sajt/utf32.txt", "\xFF\xFE\0\0h\0\0\0"s, false},
        {"sajt/bara mark.txt", "\xFF\xFE"s, false},
        {"sajt/tom.txt", "", true},
        {"sajt/Översikt på svenska.html", "<p>Blåbär och \xE5ker</p>\n", true},
        {"sajt/utf8 med mark.css", "\xEF\xBB\xBF" "body {}\n", true},
        // Only the start is looked at; the run still refuses this one.
        {"sajt/sent nul.txt", lateNul, true},
    };
    TempFolder tree;
    std::vector<std::string> expected;
    std::size_t passedOver = 0;
    for (const Row& row : rows) {
        tree.write(row.name, row.bytes);
        if (row.text)
            expected.push_back(tree.path(row.name));
        else
            ++passedOver;
    }
    // The rows are not in path order. Sorting whole strings is enough here, since the files
    // expected all lie directly in sajt, and std::string compares bytes as unsigned, which puts Ö
    // last.
    std::sort(expected.begin(), expected.end());

    const brisano::FolderTextFiles found = textFilesInFolder(tree.path("sajt"));
    EXPECT_EQ(found.paths, expected);
    EXPECT_EQ(found.passedOver, passedOver);
}

TEST(TextFilesInFolder, AFileThatCannotBeReadIsKeptForTheRunToExplain)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempFolder tree;
    // NUL bytes would speak against text if the file could be read, so keeping it shows that the
    // failed read decides.
    tree.write("låst/hemlig.bin", std::string("\0\0", 2));
    // Only the file is closed, not its folder, so the walk still finds the name and the failure
    // comes on opening it.
    fs::permissions(tree.root() / "låst/hemlig.bin", fs::perms::all, fs::perm_options::remove);
    const brisano::FolderTextFiles found = textFilesInFolder(tree.path("låst"));
    EXPECT_EQ(found.paths, std::vector<std::string>{tree.path("låst/hemlig.bin")});
    EXPECT_EQ(found.passedOver, 0u);
}

TEST(FileListAddPaths, AddsInOrderAsFarAsTheListHasRoom)
{
    FileList files;
    // The empty path and the repeated one each take a row and are counted.
    EXPECT_EQ(files.addPaths({"/webb/b.html", "", "/webb/a.html", "/webb/b.html"}), 4u);
    ASSERT_EQ(files.paths().count(), 4);
    EXPECT_EQ(files.paths().text(0), "/webb/b.html");
    EXPECT_EQ(files.paths().text(1), "");
    EXPECT_EQ(files.paths().text(3), "/webb/b.html");
    EXPECT_EQ(files.paths().selectedIndex(), RowList::kNoRow);

    std::vector<std::string> many(RowList::kMaxRows, "fyllnad");
    many.back() = "sist som får plats";
    // Four rows are taken already, so the last four paths offered find no room. The marker at the
    // very end is among them, which is why the last row below holds the filler.
    EXPECT_EQ(files.addPaths(many), static_cast<std::size_t>(RowList::kMaxRows - 4));
    EXPECT_EQ(files.paths().count(), RowList::kMaxRows);
    EXPECT_EQ(files.paths().text(RowList::kMaxRows - 1), "fyllnad");
    EXPECT_EQ(files.addPaths({"en till"}), 0u);
    EXPECT_EQ(files.addPaths({}), 0u);
}

} // namespace
