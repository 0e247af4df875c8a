#include "core/lists/FileList.h"
#include "core/lists/FilesInFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using brisano::FileList;
using brisano::filesInFolder;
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
        for (const char* file : {"webb/index.html", "webb/Översikt.html", "webb/ändrad.txt", "webb/bilder/logga.svg",
                                 "webb/bilder/äldre/gammal.png", "webb/a b/mellanslag.txt", "webb/.hidden",
                                 "webb/.git/config", "webb/.git/objects/ab/cdef", "webb/bilder/.cache/tumnagel.png",
                                 "webb/.dold mapp/synlig.txt"})
            m_tree.write(file, "x");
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
    fs::create_symlink(m_tree.root() / "webb/index.html", m_tree.root() / "webb/länk.html");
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
    EXPECT_TRUE(filesInFolder(path("webb/index.html")).empty());
    EXPECT_TRUE(filesInFolder("").empty());
}

TEST(FileListAddPaths, AddsInOrderAsFarAsTheListHasRoom)
{
    FileList files;
    EXPECT_EQ(files.addPaths({"/webb/b.html", "", "/webb/a.html", "/webb/b.html"}), 4u);
    ASSERT_EQ(files.paths().count(), 4);
    EXPECT_EQ(files.paths().text(0), "/webb/b.html");
    EXPECT_EQ(files.paths().text(1), "");
    EXPECT_EQ(files.paths().text(3), "/webb/b.html");
    EXPECT_EQ(files.paths().selectedIndex(), RowList::kNoRow);

    std::vector<std::string> many(RowList::kMaxRows, "fyllnad");
    many.back() = "sist som får plats";
    EXPECT_EQ(files.addPaths(many), static_cast<std::size_t>(RowList::kMaxRows - 4));
    EXPECT_EQ(files.paths().count(), RowList::kMaxRows);
    EXPECT_EQ(files.paths().text(RowList::kMaxRows - 1), "fyllnad");
    EXPECT_EQ(files.addPaths({"en till"}), 0u);
    EXPECT_EQ(files.addPaths({}), 0u);
}

} // namespace
