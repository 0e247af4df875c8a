#pragma once

#include <QString>

#include <utility>
#include <vector>

// A part of a line to mark: from start, length characters.
struct MarkedSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const MarkedSpan&) const = default;
};

// Where an old line and the new line in its place differ, on each side.
struct LineMarks
{
    std::vector<MarkedSpan> before;
    std::vector<MarkedSpan> after;
};

// A pair as the preview marks it: the text found, the text put in its place.
using MarkPair = std::pair<QString, QString>;

// The parts of before and after that differ: the words that differ, found
// with the same shortest difference the line diff uses, less the characters
// they share at both ends, so that "hundar" for "vargar" marks "hund" and
// "varg". Where a pair's word and its replacement stand at the same place
// on both sides, around such a part, the pair's texts are marked whole:
// "gamla.se" for "nya.se", which share the "a.se" the trimming would leave out.
LineMarks marksBetween(const QString& before, const QString& after, const std::vector<MarkPair>& pairs = {});
