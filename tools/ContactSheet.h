#pragma once

#include <QString>

// One PNG for judging the set at a glance: every window background, the same
// background with each of its hover pictures laid on in turn, every hover
// picture enlarged, and the icons. Reads the encoded files, so it shows what
// the program will show.
class ContactSheet {
public:
    static QString write(const QString &artDir, const QString &outPath);
};
