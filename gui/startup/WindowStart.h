#pragma once

struct CommandLineOptions;

// Opens the main window with the pairs and files of the command line already
// listed, and runs the program until its last window closes.
class WindowStart
{
public:
    static int run(int& argc, char** argv, const CommandLineOptions& options);
};
