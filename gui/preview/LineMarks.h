#pragma once

#include <QString>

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

// The parts of before and after that differ: the words that differ, found
// with the same shortest difference the line diff uses, less the characters
// they share at both ends, so that "hundar" for "vargar" marks "hund" and
// "varg".
LineMarks marksBetween(const QString& before, const QString& after);
