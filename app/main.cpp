#include "cli/CommandLine.h"
#include "gui/startup/PlatformChoice.h"
#include "cli/ShellRun.h"
#include "cli/ShellUndo.h"
#include "gui/startup/WindowStart.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// A windowless command whose output goes into a pipe that closes early
// (`brisano --run ... | head -1`) must not die half way on SIGPIPE: its
// writes then fail with EPIPE, printing stops and the work goes on.
void outliveClosedPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

// The arguments are read before any application object exists: a run from
// the shell must not need a display, so only the window gets QApplication.
int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("brisano"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRISANO_VERSION));
    const CommandLineOptions options = CommandLine::parse(CommandLine::argumentsFrom(argc, argv));

    switch (options.action) {
    case CommandLineOptions::Action::OpenWindow:
        choosePlatform(argc, argv);
        return WindowStart::run(argc, argv, options);
    case CommandLineOptions::Action::Run: {
        QCoreApplication app(argc, argv);
        outliveClosedPipes();
        std::vector<std::string> paths;
        for (const QString& file : options.files)
            paths.push_back(CommandLine::bytesOf(file));
        ShellRun run;
        if (options.diff) {
            const char* terminal = std::getenv("TERM");
            const bool colour = options.colour == CommandLineOptions::Colour::Always
                || (options.colour == CommandLineOptions::Colour::Auto && isatty(STDOUT_FILENO)
                    && !(terminal && std::string_view(terminal) == "dumb"));
            run.showDiff(colour);
        }
        return run.run(CommandLine::bytesOf(options.pairFile), paths, options.dryRun);
    }
    case CommandLineOptions::Action::Undo: {
        QCoreApplication app(argc, argv);
        outliveClosedPipes();
        return ShellUndo::run();
    }
    case CommandLineOptions::Action::ShowHelp: {
        QCoreApplication app(argc, argv);
        std::fputs(qPrintable(CommandLine::helpText()), stdout);
        return 0;
    }
    case CommandLineOptions::Action::ShowVersion:
        std::fputs(qPrintable(CommandLine::versionText()), stdout);
        return 0;
    case CommandLineOptions::Action::UsageError:
        std::fprintf(stderr, "brisano: %s\nTry 'brisano --help' for more information.\n",
                     qPrintable(options.message));
        return ShellRun::unusable;
    }
    return ShellRun::unusable;
}
