/*
 * Checks that a word list and a replacement list stay in step as pairs: a selection made in either
 * one moves both and stores the texts of the selected pair. Most tests start from a fixture of
 * three pairs, act on one list, and then look at both lists and at the stored texts, which outlive
 * overwriting, removing and clearing. A logging listener shows in which order the lists report a
 * selection. The last tests hold selectThrough against a loop that selects each pair in turn.
 */
#include "core/lists/PairList.h"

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
    // Only a reference is kept, so the pair list has to outlive the log.
    explicit SelectionLog(const PairList& pairs) : m_pairs(pairs) {}
    std::vector<std::string> events;

    void selectionChanged(const RowList& list, std::int16_t index) override
    {
        // The lists are told apart by address, so the log must be registered on the lists of the
        // same PairList it was built with; a list from elsewhere would be written down as
        // "replacements".
        const char* name = &list == &m_pairs.words() ? "words" : "replacements";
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
        // The pairs land in rows 0, 1 and 2, and the tests below use those numbers directly.
        // Adding them selects nothing.
        pairs.addPair("gammal.se", "ny.se");
        pairs.addPair("Malmö", "Göteborg");
        pairs.addPair("hej", "hallå");
    }

    void expectSelected(std::int16_t index)
    {
        EXPECT_EQ(pairs.words().selectedIndex(), index);
        EXPECT_EQ(pairs.replacements().selectedIndex(), index);
    }

    PairList pairs;
};

TEST_F(PairListTest, StartsWithNothingSelectedAndTheEditGateClosed)
{
    EXPECT_EQ(pairs.words().count(), 3);
    EXPECT_EQ(pairs.replacements().count(), 3);
    expectSelected(RowList::kNoRow);
    EXPECT_EQ(pairs.lastChosenWord(), "");
    EXPECT_EQ(pairs.lastChosenReplacement(), "");
    EXPECT_FALSE(pairs.canEditSelectedPair()); // pairs exist, but none was selected yet
}

TEST_F(PairListTest, SelectingEitherSideSelectsBothAndStoresThePair)
{
    struct Row { const char* name; bool fromReplaceSide; std::int16_t index; const char* ord; const char* replace; };
    // One PairList serves all rows without a reset, so the indexes 0, 2, 1 make each select a real
    // change, and the sides take turns to test the sync in both directions.
    const Row rows[] = {
        {"word side row 0", false, 0, "gammal.se", "ny.se"},
        {"replacement side row 2", true, 2, "hej", "hallå"},
        {"word side row 1", false, 1, "Malmö", "Göteborg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RowList& list = row.fromReplaceSide ? pairs.replacements() : pairs.words();
        ASSERT_TRUE(list.select(row.index));
        expectSelected(row.index);
        EXPECT_EQ(pairs.lastChosenWord(), row.ord);
        EXPECT_EQ(pairs.lastChosenReplacement(), row.replace);
        EXPECT_TRUE(pairs.canEditSelectedPair());
    }
}

TEST_F(PairListTest, ViewHearsBothListsOnceAndSyncHasRunFirst)
{
    SelectionLog log(pairs);
    pairs.words().addListener(&log);
    pairs.replacements().addListener(&log);
    // The selection is made in the replacement list, yet its event is logged last: the sync
    // selects row 1 in the word list, and the log hears of that, before the log's own turn comes
    // for the replacement list.
    pairs.replacements().select(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"words 1", "replacements 1"}));
    log.events.clear();
    pairs.words().select(1); // already selected: nothing runs
    EXPECT_TRUE(log.events.empty());
    // The lists belong to the fixture and hold a pointer to the log, a local that goes first, so
    // it has to be taken off both.
    pairs.replacements().removeListener(&log);
    pairs.words().removeListener(&log);
}

TEST_F(PairListTest, AddingKeepsTheSelectionAndAppendsAtTheEnd)
{
    pairs.words().select(1);
    ASSERT_TRUE(pairs.addPair("hej", "tjena")); // the same word twice is kept
    expectSelected(1);
    // The new pair becomes row 3 in both lists; the earlier "hej" stays in row 2 with its own
    // replacement, as a word is no key here.
    EXPECT_EQ(pairs.words().text(3), "hej");
    EXPECT_EQ(pairs.replacements().text(3), "tjena");
    EXPECT_EQ(pairs.words().text(2), "hej");
    EXPECT_EQ(pairs.lastChosenWord(), "Malmö");
}

TEST_F(PairListTest, AddingToFullListsFailsOnBothSides)
{
    PairList full;
    for (int i = 0; i < RowList::kMaxRows; ++i)
        // Appending, not "o" + to_string: GCC 12 at -O3 takes the inlined
        // insert for an overlapping copy (-Wrestrict, a known false positive).
        ASSERT_TRUE(full.addPair(std::string("o").append(std::to_string(i)), "r"));
    // A full pair of lists must refuse on both sides: if one list took its text and the other did
    // not, the rows would no longer match up.
    EXPECT_FALSE(full.addPair("x", "y"));
    EXPECT_EQ(full.words().count(), RowList::kMaxRows);
    EXPECT_EQ(full.replacements().count(), RowList::kMaxRows);
}

TEST_F(PairListTest, OverwriteChangesTheSelectedRowsButNotTheStoredPair)
{
    pairs.words().select(1);
    // Rewriting a row is not a selection change, and only such a change renews the stored texts,
    // so rows and stored pair differ from here on.
    pairs.overwriteSelectedPair("Lund", "Uppsala");
    EXPECT_EQ(pairs.words().text(1), "Lund");
    EXPECT_EQ(pairs.replacements().text(1), "Uppsala");
    expectSelected(1);
    // The edit dialog opened again at once shows the texts from before.
    EXPECT_EQ(pairs.lastChosenWord(), "Malmö");
    EXPECT_EQ(pairs.lastChosenReplacement(), "Göteborg");
    EXPECT_EQ(pairs.words().count(), 3);
}

TEST_F(PairListTest, RemoveWithoutSelectionDoesNothing)
{
    // With nothing selected there is no row to take out, and kNoRow must not be used as an index.
    pairs.removeSelectedPair();
    EXPECT_EQ(pairs.words().count(), 3);
    EXPECT_EQ(pairs.replacements().count(), 3);
}

TEST_F(PairListTest, RemoveAndClearKeepTheStoredPairSoOverwriteThenChangesNothing)
{
    // The operation is a pointer to a member function, so removing and clearing go through the
    // same checks. Of three pairs, removing leaves 2 and clearing 0.
    struct Row { const char* name; void (PairList::*operation)(); std::int16_t rowsLeft; };
    const Row rows[] = {
        {"remove", &PairList::removeSelectedPair, 2},
        {"clear", &PairList::clearPairs, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PairList list;
        list.addPair("ett", "1");
        list.addPair("två", "2");
        list.addPair("tre", "3");
        list.replacements().select(1);
        (list.*row.operation)();
        EXPECT_EQ(list.words().count(), row.rowsLeft);
        EXPECT_EQ(list.replacements().count(), row.rowsLeft);
        EXPECT_EQ(list.words().selectedIndex(), RowList::kNoRow);
        EXPECT_EQ(list.replacements().selectedIndex(), RowList::kNoRow);
        // The rows go without a selection event, so nothing tells the sync to renew the stored
        // texts: they still hold the pair that was selected, although no row is.
        EXPECT_EQ(list.lastChosenWord(), "två");
        EXPECT_EQ(list.lastChosenReplacement(), "2");
        EXPECT_TRUE(list.canEditSelectedPair());
        list.overwriteSelectedPair("fyra", "4");
        // No row is selected, so the overwrite must have nowhere to write. After "remove" the two
        // remaining rows are looked through; after "clear" the count is 0 and the loop does not
        // run.
        for (std::int16_t i = 0; i < list.words().count(); ++i) {
            EXPECT_NE(list.words().text(i), "fyra");
            EXPECT_NE(list.replacements().text(i), "4");
        }
    }
}

TEST_F(PairListTest, RemoveTakesTheSelectedPairOutOfBothLists)
{
    pairs.words().select(1);
    pairs.removeSelectedPair();
    // The pair from row 2 has moved up to row 1 in both lists, while row 0 stays where it was.
    EXPECT_EQ(pairs.words().text(1), "hej");
    EXPECT_EQ(pairs.replacements().text(1), "hallå");
    EXPECT_EQ(pairs.words().text(0), "gammal.se");
    EXPECT_EQ(pairs.replacements().text(0), "ny.se");
}

TEST_F(PairListTest, DeselectingStoresEmptyTextsAndClosesTheGate)
{
    pairs.words().select(0);
    // Unlike removing the row, this is a real selection change, so the sync runs and stores empty
    // texts.
    pairs.words().select(RowList::kNoRow);
    expectSelected(RowList::kNoRow);
    EXPECT_EQ(pairs.lastChosenWord(), "");
    EXPECT_EQ(pairs.lastChosenReplacement(), "");
    EXPECT_FALSE(pairs.canEditSelectedPair());
}

} // namespace

// A run shows each file's pairs as done by where the selection ends; it must
// end exactly as selecting every pair in turn, in both lists, leaves it,
// from every state the lists can be in, the stale stored pair included.
TEST(PairListSelectThrough, EndsAsSelectingEachPairInTurn)
{
    struct Start
    {
        const char* name;
        int pairs;
        int replacementRows; // fewer than pairs: the replacement list lacks rows
        int selected;        // the row selected first; -1: none
        bool overwritten;    // the selected pair rewritten since, its stored texts stale
        int selectedCount;   // how many pairs the run went through
    };
    // Stale texts matter because selecting the selected row again does nothing. With one pair,
    // selected and rewritten, the loop changes nothing and the stored word stays "ord0". With four
    // pairs and row 3 rewritten, the loop moves to row 0 and comes back, so the stored word
    // becomes "nytt ord". A count of 0 must leave the selection at row 2.
    const Start starts[] = {
        {"nothing selected", 4, 4, -1, false, 4},
        {"first pair selected", 4, 4, 0, false, 4},
        {"last pair selected", 4, 4, 3, false, 4},
        {"last pair selected and rewritten", 4, 4, 3, true, 4},
        {"middle pair selected and rewritten", 4, 4, 1, true, 4},
        {"one pair, selected and rewritten", 1, 1, 0, true, 1},
        {"one pair, nothing selected", 1, 1, -1, false, 1},
        {"fewer pairs than rows", 5, 5, 4, true, 3},
        {"replacement list shorter", 4, 2, 1, false, 2},
        {"no pairs", 3, 3, 2, false, 0},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        PairList looped;
        PairList direct;
        for (PairList* pairs : {&looped, &direct}) {
            for (int i = 0; i < start.pairs; ++i) {
                // The rows are appended to each list directly, not with addPair, so that the
                // replacement list can end up shorter.
                pairs->words().append("ord" + std::to_string(i));
                if (i < start.replacementRows)
                    pairs->replacements().append("ersättning" + std::to_string(i));
            }
            if (start.selected >= 0) {
                pairs->words().select(static_cast<std::int16_t>(start.selected));
                if (start.overwritten)
                    pairs->overwriteSelectedPair("nytt ord", "ny ersättning");
            }
        }
        for (std::int16_t i = 0; i < start.selectedCount; ++i) {
            looped.words().select(i);
            looped.replacements().select(i);
        }
        direct.selectThrough(static_cast<std::int16_t>(start.selectedCount));

        EXPECT_EQ(direct.words().selectedIndex(), looped.words().selectedIndex());
        EXPECT_EQ(direct.replacements().selectedIndex(), looped.replacements().selectedIndex());
        EXPECT_EQ(direct.lastChosenWord(), looped.lastChosenWord());
        EXPECT_EQ(direct.lastChosenReplacement(), looped.lastChosenReplacement());
    }
}

// However many pairs a file has, a view hears of one move per list.
TEST_F(PairListTest, SelectThroughTellsAViewOfOneMovePerList)
{
    // With the three pairs from SetUp this makes 203 rows, so the last index is 202.
    for (int i = 0; i < 200; ++i)
        pairs.addPair("ord" + std::to_string(i), "ersättning");
    SelectionLog log(pairs);
    pairs.words().addListener(&log);
    pairs.replacements().addListener(&log);

    pairs.selectThrough(pairs.words().count());

    // Selecting all 203 pairs one by one would log hundreds of events; only the final position may
    // be reported, once for each list.
    EXPECT_EQ(log.events, (std::vector<std::string>{"replacements 202", "words 202"}));
    pairs.words().removeListener(&log);
    pairs.replacements().removeListener(&log);
}
