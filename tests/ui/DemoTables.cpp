/*
 * Derives the four demonstration windows from the program's layout table, giving each its own
 * caption, a background rule and a list of boxes. all() hands out one shared list and of()
 * searches it by kind.
 */
#include "DemoTables.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

DemoTable demo(const QString& kind, const layout::Window& window, const QString& caption, BackgroundRule rule,
               bool taskbarEntry = false)
{
    DemoTable table{.kind = kind, .skin = SkinSpec::of(window, rule, taskbarEntry)};
    // The demo's own captions keep its windows apart from the program's.
    table.skin.caption = caption;
    // The picture paths depend on the folder given to DemoPictures::writeTo, so the table leaves
    // them empty.
    table.skin.background.clear();
    table.skin.icon.clear();
    for (HotSpotSpec& spot : table.skin.hotSpots)
        spot.picture.clear();
    for (const layout::Box& box : window.boxes)
        table.resetControls.push_back({fromLayout(box.name), box.rect, box.kind == layout::BoxKind::List});
    return table;
}

std::vector<DemoTable> makeTables()
{
    return {
        demo(u"main"_s, layout::kMain, u"Brisano demo"_s, BackgroundRule::HideThenMove, true),
        demo(u"pair"_s, layout::kNewPair, u"Nytt ord"_s, BackgroundRule::HideThenMove),
        demo(u"about"_s, layout::kAbout, u"Om Brisano demo"_s, BackgroundRule::MoveThenHide),
        demo(u"notice"_s, layout::kNotice, u"Ersättningen är klar!"_s, BackgroundRule::HideOnly),
    };
}

} // namespace

const std::vector<DemoTable>& DemoTables::all()
{
    // Built on the first call and kept until the program ends, so references from all() and of()
    // stay valid.
    static const std::vector<DemoTable> tables = makeTables();
    return tables;
}

const DemoTable& DemoTables::of(const QString& kind)
{
    for (const DemoTable& table : all()) {
        if (table.kind == kind)
            return table;
    }
    // A reference cannot stand for "not found", so an unknown kind throws.
    throw std::invalid_argument("no such demonstration window");
}
