#include "DemoTables.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

std::vector<DemoTable> makeTables()
{
    std::vector<DemoTable> tables;
    tables.push_back({
        .kind = u"main"_s,
        .skin = {.caption = u"Brisano demo"_s, .clientWidth = 9000, .clientHeight = 6000,
                 .backgroundRule = BackgroundRule::HideThenMove, .taskbarEntry = true},
        .spots = {
            {1, {4850, 4110, 1470, 495}, u"Lägg till"_s, 1, {4800, 4110, 1530, 510}, {}},
            {2, {4800, 900, 1470, 495}, u"Bläddra..."_s, 2, {4800, 900, 1530, 510}, {}},
            {3, {6600, 900, 1470, 495}, u"Lägg till"_s, 3, {6590, 900, 1530, 510}, {}},
            {4, {6610, 4110, 1470, 495}, u"Ändra"_s, 4, {6590, 4110, 1530, 510}, {}},
            {5, {8560, 785, 375, 295}, u"Om Brisano 1.0..."_s, 5, {8575, 770, 345, 330}, {}},
            {6, {8545, 40, 375, 300}, u"Stäng"_s, 6, {8560, 30, 360, 315}, {}},
            {7, {8550, 415, 375, 300}, u"Minimera"_s, 7, {8560, 385, 360, 330}, {}},
            {8, {650, 5410, 1470, 495}, u"Radera"_s, 8, {610, 5400, 1530, 510}, {}},
            {9, {2280, 5410, 1470, 495}, u"Rensa"_s, 9, {2250, 5400, 1530, 510}, {}},
            {10, {4825, 4680, 1470, 495}, u"Radera"_s, 10, {4800, 4680, 1530, 495}, {}},
            {11, {6610, 4680, 1470, 495}, u"Rensa"_s, 11, {6590, 4680, 1530, 510}, {}},
            {12, {4840, 5410, 1470, 495}, u"Avsluta"_s, 12, {4810, 5400, 1515, 525}, {}},
            {13, {6610, 5410, 1470, 495}, u"Ersätt"_s, 13, {6590, 5400, 1530, 510}, {}},
        },
        .resetControls = {
            {u"fileList"_s, {720, 360, 3015, 4905}, true},
            {u"replacementList"_s, {6600, 1800, 1695, 2175}, true},
            {u"wordList"_s, {4800, 1800, 1695, 2175}, true},
            {u"pathBox"_s, {4880, 415, 3160, 285}, false},
        },
    });
    tables.push_back({
        .kind = u"pair"_s,
        .skin = {.caption = u"Nytt ord"_s, .clientWidth = 6585, .clientHeight = 2280,
                 .backgroundRule = BackgroundRule::HideThenMove, .screenPosition = QPoint(6435, 6285)},
        .spots = {
            {1, {4310, 490, 1465, 495}, u"OK"_s, 1, {4280, 490, 1530, 510}, {}},
            {2, {4310, 1400, 1470, 495}, u"Avbryt"_s, 2, {4280, 1385, 1530, 510}, {}},
            {3, {6135, 0, 375, 375}, u"Stäng"_s, 3, {6130, 40, 375, 315}, {}},
            {4, {6130, 420, 375, 375}, u"Om Brisano 1.0 ..."_s, 4, {6130, 415, 375, 330}, {}},
        },
        .resetControls = {
            {u"wordBox"_s, {700, 600, 3160, 285}, false},
            {u"replacementBox"_s, {700, 1495, 3160, 285}, false},
        },
    });
    tables.push_back({
        .kind = u"about"_s,
        .skin = {.caption = u"Om Brisano demo"_s, .clientWidth = 6585, .clientHeight = 2280,
                 .backgroundRule = BackgroundRule::MoveThenHide, .screenPosition = QPoint(7770, 1140)},
        .spots = {
            {3, {6130, 0, 375, 375}, u"Stäng"_s, 3, {6130, 40, 375, 315}, {}},
            {4, {4440, 1680, 1545, 495}, u"OK"_s, 4, {4420, 1680, 1530, 510}, {}},
        },
        .resetControls = {},
    });
    tables.push_back({
        .kind = u"notice"_s,
        .skin = {.caption = u"Ersättningen är klar!"_s, .clientWidth = 4155, .clientHeight = 1845,
                 .backgroundRule = BackgroundRule::HideOnly},
        .spots = {
            {4, {2040, 1245, 1545, 495}, {}, 1, {2040, 1240, 1530, 510}, {}, u"OK"_s},
        },
        .resetControls = {},
    });
    return tables;
}

} // namespace

const std::vector<DemoTable>& DemoTables::all()
{
    static const std::vector<DemoTable> tables = makeTables();
    return tables;
}

const DemoTable& DemoTables::of(const QString& kind)
{
    for (const DemoTable& table : all()) {
        if (table.kind == kind)
            return table;
    }
    throw std::invalid_argument("no such demonstration window");
}
