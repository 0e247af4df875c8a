/*
 * Reads the pair file, then builds the application and main window, fills the window's pair and
 * file lists from the options and returns the event loop's exit code. A pair file that fails to
 * read ends the run early with ShellRun::unusable. A full list only prints a warning, and the
 * window runs with what fitted.
 */
#include "WindowStart.h"

#include "CommandLineOptions.h"
#include "MainWindow.h"
#include "ShellRun.h"
#include "WindowRegistry.h"

#include "core/PairFile.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int WindowStart::run(int& argc, char** argv, const CommandLineOptions& options)
{
    // The pair file is read before anything shows, so a bad one opens nothing.
    std::vector<brisano::ReplacementPair> pairs;
    if (!options.pairFile.isEmpty()) {
        const std::string pairFile = QFile::encodeName(options.pairFile).toStdString();
        brisano::PairFileResult result = brisano::PairFile::read(pairFile);
        if (!result.ok()) {
            std::fprintf(stderr, "%s\n", brisano::PairFile::describe(pairFile, result).c_str());
            return ShellRun::unusable;
        }
        pairs = std::move(result.pairs);
    }

    // QApplication keeps a reference to argc, so the caller's own variable is passed through and
    // must outlive app.
    QApplication app(argc, argv);
    auto* window = WindowRegistry::show<MainWindow>();
    for (const brisano::ReplacementPair& pair : pairs) {
        if (!window->pairs().addPair(pair.word, pair.replacement)) {
            std::fprintf(stderr, "brisano: the pair lists are full; later pairs are left out\n");
            break;
        }
    }
    for (const QString& file : options.files) {
        std::string path = QFile::encodeName(file).toStdString();
        if (!window->files().addFileFromBox(path)) {
            std::fprintf(stderr, "brisano: the file list is full; later files are left out\n");
            break;
        }
    }
    return app.exec();
}
