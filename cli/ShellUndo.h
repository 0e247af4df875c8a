#pragma once

// `brisano --undo`: puts back the files of the last run, as the window's
// "Ångra senaste ersättningen" does, and tells on stdout what it restored and
// on stderr what it left. Returns the exit status: 0 every file restored,
// 1 nothing to undo or some file left as it was.
class ShellUndo
{
public:
    static int run();
};
