/*
 * Checks a list of text rows with at most one selected row, and what it tells its listeners. The
 * fixture fills the list with three rows and then registers a recorder, so each test sees only the
 * events of its own calls; many tests select a row and empty the record before the step they
 * examine. Results are checked twice, by the state of the list and by the exact sequence of
 * events. Separate tests cover listeners that change during a notification and the largest number
 * of rows.
 */
#include "core/lists/RowList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using brisano::RowList;
using brisano::RowListListener;

namespace {

// Writes down every notification, in order, as short strings.
class Recorder final : public RowListListener
{
public:
    std::vector<std::string> events;

    void rowAppended(const RowList&, std::int16_t i) override { events.push_back("append " + std::to_string(i)); }
    void rowChanged(const RowList&, std::int16_t i) override { events.push_back("change " + std::to_string(i)); }
    void rowRemoved(const RowList&, std::int16_t i) override { events.push_back("remove " + std::to_string(i)); }
    void cleared(const RowList&) override { events.push_back("clear"); }
    void selectionChanged(const RowList&, std::int16_t i) override { events.push_back("select " + std::to_string(i)); }
};

class RowListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rows go in before the recorder is registered, so no "append" events are on record
        // when a test begins.
        for (const char* row : {"alfa", "beta", "gamma"})
            list.append(row);
        list.addListener(&recorder);
    }

    RowList list;
    Recorder recorder;
};

TEST_F(RowListTest, KeepsInsertionOrderAndStartsWithoutSelection)
{
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.text(0), "alfa");
    EXPECT_EQ(list.text(2), "gamma");
    EXPECT_EQ(list.selectedIndex(), RowList::kNoRow);
    EXPECT_EQ(list.selectedText(), "");
    // Reading one past the end or before the start gives an empty text instead of failing.
    EXPECT_EQ(list.text(3), "");
    EXPECT_EQ(list.text(-1), "");
}

TEST_F(RowListTest, SelectionChangeNotifiesOnlyOnRealChange)
{
    EXPECT_TRUE(list.select(1));
    EXPECT_TRUE(list.select(1)); // the selected row again: no change, no event
    EXPECT_TRUE(list.select(2));
    // Index -1 is a valid argument that deselects and is reported like other changes, whereas -2
    // is refused in the next test.
    EXPECT_TRUE(list.select(-1));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"select 1", "select 2", "select -1"}));
}

TEST_F(RowListTest, OperationsOnMissingRowsFailAndChangeNothing)
{
    // A selected row is needed to show that the failing calls leave the selection alone as well.
    list.select(1);
    recorder.events.clear();
    EXPECT_FALSE(list.select(3));
    EXPECT_FALSE(list.select(-2));
    EXPECT_FALSE(list.setText(3, "x"));
    EXPECT_FALSE(list.setText(-1, "x"));
    EXPECT_FALSE(list.remove(3));
    EXPECT_FALSE(list.remove(-1));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(RowListTest, RemovingSelectedRowLeavesNoSelectionWithoutSelectionEvent)
{
    list.select(1);
    recorder.events.clear();
    ASSERT_TRUE(list.remove(1));
    // "gamma" moves up into row 1, but the selection does not pass to it. Only "remove 1" is sent,
    // so a listener that follows the selection has to draw that conclusion itself.
    EXPECT_EQ(list.selectedIndex(), RowList::kNoRow);
    EXPECT_EQ(list.text(1), "gamma");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"remove 1"}));
}

TEST_F(RowListTest, RemovingRowAboveSelectionKeepsTheSameRowSelected)
{
    list.select(2);
    recorder.events.clear();
    ASSERT_TRUE(list.remove(0));
    // The selected row moves from index 2 to 1 when row 0 goes. No selection event tells of the
    // new index.
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_EQ(list.selectedText(), "gamma");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"remove 0"}));
}

TEST_F(RowListTest, SetTextKeepsPositionAndSelection)
{
    list.select(1);
    recorder.events.clear();
    ASSERT_TRUE(list.setText(1, "BETA"));
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_EQ(list.selectedText(), "BETA");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"change 1"}));
}

TEST_F(RowListTest, ClearEmptiesWithoutSelectionEvent)
{
    list.select(0);
    recorder.events.clear();
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selectedIndex(), RowList::kNoRow);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"clear"}));
}

TEST_F(RowListTest, SeveralListenersHearEveryChangeInOrderOfRegistration)
{
    Recorder second;
    list.addListener(&second);
    list.append("delta");
    list.select(3);
    EXPECT_EQ(second.events, (std::vector<std::string>{"append 3", "select 3"}));
    EXPECT_EQ(recorder.events, second.events);
    list.removeListener(&second);
    list.select(0);
    // The select(0) after the removal is not heard, so the two events from before remain.
    EXPECT_EQ(second.events.size(), 2U);
}

// A listener that, when told of a selection, adds one listener and removes
// another. Those heard this change as the list was when it began: the added
// one only from the next change on, the removed one this time still. With
// few and with many listeners, which a snapshot holds in different ways.
TEST(RowListListeners, ChangesToTheListenersCountFromTheNextChange)
{
    class Rewiring final : public RowListListener
    {
    public:
        RowList* list = nullptr;
        RowListListener* add = nullptr;
        RowListListener* remove = nullptr;
        void selectionChanged(const RowList&, std::int16_t) override
        {
            list->addListener(add);
            list->removeListener(remove);
            // From the second selection on both calls get null, so neither recorder is registered
            // or removed a second time.
            add = remove = nullptr;
        }
    };
    for (const std::size_t others : {std::size_t{1}, std::size_t{12}}) {
        RowList list;
        list.append("alfa");
        list.append("beta");
        // The vector has its full size from the start: the list keeps pointers to the recorders,
        // and a growing vector would move them.
        std::vector<Recorder> recorders(others);
        Recorder added;
        Recorder removed;
        Rewiring rewiring;
        rewiring.list = &list;
        rewiring.add = &added;
        rewiring.remove = &removed;
        list.addListener(&rewiring);
        for (Recorder& recorder : recorders)
            list.addListener(&recorder);
        // This one comes last, so it is already removed when its turn comes in the first
        // selection, and must still be told "select 0".
        list.addListener(&removed);

        list.select(0);
        list.select(1);
        EXPECT_EQ(added.events, (std::vector<std::string>{"select 1"})) << others << " others";
        EXPECT_EQ(removed.events, (std::vector<std::string>{"select 0"})) << others << " others";
        for (const Recorder& recorder : recorders)
            EXPECT_EQ(recorder.events, (std::vector<std::string>{"select 0", "select 1"})) << others << " others";
    }
}

TEST(RowListLimit, HoldsAtMost32767Rows)
{
    RowList list;
    for (int i = 0; i < RowList::kMaxRows; ++i)
        ASSERT_TRUE(list.append(std::to_string(i)));
    EXPECT_EQ(list.count(), 32767);
    EXPECT_FALSE(list.append("one too many"));
    EXPECT_EQ(list.count(), 32767);
    // Rows count from 0, so the last of 32767 rows has index 32766.
    EXPECT_TRUE(list.select(32766));
    EXPECT_EQ(list.selectedText(), "32766");
}

} // namespace
