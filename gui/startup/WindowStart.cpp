#include "gui/startup/WindowStart.h"

#include "cli/CommandLine.h"
#include "gui/windows/MainWindow.h"
#include "gui/startup/QtSwedishTranslator.h"
#include "gui/startup/SingleInstance.h"
#include "cli/ShellRun.h"
#include "cli/ShellWords.h"
#include "gui/skin/WindowRegistry.h"

#include "core/pairfile/PairFile.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

int WindowStart::run(int& argc, char** argv, const CommandLineOptions& options)
{
    // The pair file is read before anything shows, so a bad one opens nothing.
    std::vector<brisano::ReplacementPair> pairs;
    if (!options.pairFile.isEmpty()) {
        const std::string pairFile = CommandLine::bytesOf(options.pairFile);
        brisano::PairFileResult result = brisano::PairFile::read(pairFile);
        if (!result.ok()) {
            std::fprintf(stderr, "%s\n", pairFileProblemText(pairFile, result).c_str());
            return ShellRun::unusable;
        }
        pairs = std::move(result.pairs);
    }

    QApplication app(argc, argv);
    QtSwedishTranslator::install(app);

    // The files as absolute paths: a running program may have another
    // working folder.
    QStringList files;
    for (const QString& file : options.files)
        files.append(QFileInfo(file).absoluteFilePath());

    // Brisano already running on this display takes the pairs and files
    // instead; the pair file was checked above, so it gets only good pairs.
    SingleInstance instance;
    if (instance.serverName().isEmpty())
        std::fprintf(stderr, "brisano: no folder of this user's alone for the single-instance socket; "
                             "this window does not take files from later starts\n");
    if (instance.handOver(files, pairs))
        return 0;
    instance.listen();

    auto* window = WindowRegistry::show<MainWindow>();
    QObject::connect(&instance, &SingleInstance::handedOver, window, &MainWindow::takeHandOver);
    if (window->addPairs(pairs) < pairs.size())
        std::fprintf(stderr, "brisano: the pair lists are full; later pairs are left out\n");
    window->addFiles(files);
    return app.exec();
}
