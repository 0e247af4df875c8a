#pragma once

#include "SkinnedWindow.h"

#include "core/FileList.h"
#include "core/PairList.h"

// The main window: the pair lists, the file list, the path box and every
// command of the program.
class Form1 : public SkinnedWindow
{
    Q_OBJECT

public:
    Form1();

    // The lists live here for the life of the program; the dialogs reach
    // them through the open main window.
    brisano::PairList& pairs() { return m_pairs; }
    brisano::FileList& files() { return m_files; }

private:
    brisano::PairList m_pairs;
    brisano::FileList m_files;
};
