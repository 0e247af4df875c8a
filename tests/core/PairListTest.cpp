#include "core/PairList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using brisano::PairList;
using brisano::RowList;
using brisano::RowListListener;

namespace {

// A view as the windows will have one: it hears about selections after the
// sync has run.
class SelectionLog final : public RowListListener
{
public:
    explicit SelectionLog(const PairList& pairs) : m_pairs(pairs) {}
    std::vector<std::string> events;

    void selectionChanged(const RowList& list, std::int16_t index) override
    {
        const char* name = &list == &m_pairs.lstOrd() ? "lstOrd" : "lstReplace";
        events.push_back(std::string(name) + " " + std::to_string(index));
    }

private:
    const PairList& m_pairs;
};

class PairListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pairs.AddPair("gammal.se", "ny.se");
        pairs.AddPair("Malmö", "Göteborg");
        pairs.AddPair("hej", "hallå");
    }

    void expectSelected(std::int16_t index)
    {
        EXPECT_EQ(pairs.lstOrd().selectedIndex(), index);
        EXPECT_EQ(pairs.lstReplace().selectedIndex(), index);
    }

    PairList pairs;
};

TEST_F(PairListTest, StartsWithNothingSelectedAndTheEditGateClosed)
{
    EXPECT_EQ(pairs.lstOrd().count(), 3);
    EXPECT_EQ(pairs.lstReplace().count(), 3);
    expectSelected(RowList::kNoRow);
    EXPECT_EQ(pairs.selOrd(), "");
    EXPECT_EQ(pairs.selReplace(), "");
    EXPECT_FALSE(pairs.EditSelectedPair()); // pairs exist, but none was selected yet
}

TEST_F(PairListTest, SelectingEitherSideSelectsBothAndStoresThePair)
{
    struct Row { const char* name; bool fromReplaceSide; std::int16_t index; const char* ord; const char* replace; };
    const Row rows[] = {
        {"word side row 0", false, 0, "gammal.se", "ny.se"},
        {"replacement side row 2", true, 2, "hej", "hallå"},
        {"word side row 1", false, 1, "Malmö", "Göteborg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RowList& list = row.fromReplaceSide ? pairs.lstReplace() : pairs.lstOrd();
        ASSERT_TRUE(list.select(row.index));
        expectSelected(row.index);
        EXPECT_EQ(pairs.selOrd(), row.ord);
        EXPECT_EQ(pairs.selReplace(), row.replace);
        EXPECT_TRUE(pairs.EditSelectedPair());
    }
}

TEST_F(PairListTest, ViewHearsBothListsOnceAndSyncHasRunFirst)
{
    SelectionLog log(pairs);
    pairs.lstOrd().addListener(&log);
    pairs.lstReplace().addListener(&log);
    pairs.lstReplace().select(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"lstOrd 1", "lstReplace 1"}));
    log.events.clear();
    pairs.lstOrd().select(1); // already selected: nothing runs
    EXPECT_TRUE(log.events.empty());
    pairs.lstReplace().removeListener(&log);
    pairs.lstOrd().removeListener(&log);
}

TEST_F(PairListTest, AddingKeepsTheSelectionAndAppendsAtTheEnd)
{
    pairs.lstOrd().select(1);
    ASSERT_TRUE(pairs.AddPair("hej", "tjena")); // the same word twice is kept
    expectSelected(1);
    EXPECT_EQ(pairs.lstOrd().text(3), "hej");
    EXPECT_EQ(pairs.lstReplace().text(3), "tjena");
    EXPECT_EQ(pairs.lstOrd().text(2), "hej");
    EXPECT_EQ(pairs.selOrd(), "Malmö");
}

TEST_F(PairListTest, AddingToFullListsFailsOnBothSides)
{
    PairList full;
    for (int i = 0; i < RowList::kMaxRows; ++i)
        // Appending, not "o" + to_string: GCC 12 at -O3 takes the inlined
        // insert for an overlapping copy (-Wrestrict, a known false positive).
        ASSERT_TRUE(full.AddPair(std::string("o").append(std::to_string(i)), "r"));
    EXPECT_FALSE(full.AddPair("x", "y"));
    EXPECT_EQ(full.lstOrd().count(), RowList::kMaxRows);
    EXPECT_EQ(full.lstReplace().count(), RowList::kMaxRows);
}

TEST_F(PairListTest, OverwriteChangesTheSelectedRowsButNotTheStoredPair)
{
    pairs.lstOrd().select(1);
    pairs.OverwriteSelectedPair("Lund", "Uppsala");
    EXPECT_EQ(pairs.lstOrd().text(1), "Lund");
    EXPECT_EQ(pairs.lstReplace().text(1), "Uppsala");
    expectSelected(1);
    // The edit dialog opened again at once shows the texts from before.
    EXPECT_EQ(pairs.selOrd(), "Malmö");
    EXPECT_EQ(pairs.selReplace(), "Göteborg");
    EXPECT_EQ(pairs.lstOrd().count(), 3);
}

TEST_F(PairListTest, RemoveWithoutSelectionDoesNothing)
{
    pairs.RemoveSelectedPair();
    EXPECT_EQ(pairs.lstOrd().count(), 3);
    EXPECT_EQ(pairs.lstReplace().count(), 3);
}

TEST_F(PairListTest, RemoveAndClearKeepTheStoredPairSoOverwriteThenChangesNothing)
{
    struct Row { const char* name; void (PairList::*operation)(); std::int16_t rowsLeft; };
    const Row rows[] = {
        {"remove", &PairList::RemoveSelectedPair, 2},
        {"clear", &PairList::ClearPairs, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PairList list;
        list.AddPair("ett", "1");
        list.AddPair("två", "2");
        list.AddPair("tre", "3");
        list.lstReplace().select(1);
        (list.*row.operation)();
        EXPECT_EQ(list.lstOrd().count(), row.rowsLeft);
        EXPECT_EQ(list.lstReplace().count(), row.rowsLeft);
        EXPECT_EQ(list.lstOrd().selectedIndex(), RowList::kNoRow);
        EXPECT_EQ(list.lstReplace().selectedIndex(), RowList::kNoRow);
        EXPECT_EQ(list.selOrd(), "två");
        EXPECT_EQ(list.selReplace(), "2");
        EXPECT_TRUE(list.EditSelectedPair());
        list.OverwriteSelectedPair("fyra", "4");
        for (std::int16_t i = 0; i < list.lstOrd().count(); ++i) {
            EXPECT_NE(list.lstOrd().text(i), "fyra");
            EXPECT_NE(list.lstReplace().text(i), "4");
        }
    }
}

TEST_F(PairListTest, RemoveTakesTheSelectedPairOutOfBothLists)
{
    pairs.lstOrd().select(1);
    pairs.RemoveSelectedPair();
    EXPECT_EQ(pairs.lstOrd().text(1), "hej");
    EXPECT_EQ(pairs.lstReplace().text(1), "hallå");
    EXPECT_EQ(pairs.lstOrd().text(0), "gammal.se");
    EXPECT_EQ(pairs.lstReplace().text(0), "ny.se");
}

TEST_F(PairListTest, DeselectingStoresEmptyTextsAndClosesTheGate)
{
    pairs.lstOrd().select(0);
    pairs.lstOrd().select(RowList::kNoRow);
    expectSelected(RowList::kNoRow);
    EXPECT_EQ(pairs.selOrd(), "");
    EXPECT_EQ(pairs.selReplace(), "");
    EXPECT_FALSE(pairs.EditSelectedPair());
}

} // namespace
