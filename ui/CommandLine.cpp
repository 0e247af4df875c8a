/*
 * Turns the argument list into a CommandLineOptions value and never prints or exits itself.
 * parse() builds a fresh OptionSet, lets Qt split the arguments, then checks which options may
 * stand together; every refusal comes back as the UsageError action with a message. helpText()
 * builds the same OptionSet, so the help lists exactly the options that parse() accepts.
 */
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// The options live in one parser, built the same way for parsing and help.
class OptionSet
{
public:
    // The option members are already built when this body runs; it only registers them with the
    // parser. An option missing here would be refused as unknown.
    OptionSet()
    {
        m_parser.setApplicationDescription(
            u"Replaces words and phrases in many text files at once. Without --run, opens the "
            u"window with the pairs and files already listed."_s);
        m_parser.addOption(m_pairs);
        m_parser.addOption(m_run);
        m_parser.addOption(m_dryRun);
        m_parser.addOption(m_undo);
        m_help = m_parser.addHelpOption();
        m_version = m_parser.addVersionOption();
        m_parser.addPositionalArgument(u"FILE"_s, u"A text file to rewrite."_s, u"[FILE...]"_s);
    }

    QCommandLineParser m_parser;
    QCommandLineOption m_pairs{u"pairs"_s,
                               u"Replacement pairs: a CSV file, one text to find and its replacement per "
                               u"record."_s,
                               u"PAIRS.csv"_s};
    QCommandLineOption m_run{u"run"_s, u"Rewrite the files with no window, then exit."_s};
    QCommandLineOption m_dryRun{u"dry-run"_s,
                                u"With --run: change nothing; print how often each pair would replace in "
                                u"each file, and which files would be refused."_s};
    QCommandLineOption m_undo{u"undo"_s,
                              u"Put back every file of the last run, with no window, and print what was "
                              u"restored."_s};
    // QCommandLineOption has no default constructor, so these two need a name to start with; the
    // constructor then replaces them with the options Qt itself registers.
    QCommandLineOption m_help{u"help"_s};
    QCommandLineOption m_version{u"version"_s};
};

// Starts from fresh options, so nothing parsed before the error reaches the caller.
CommandLineOptions usageError(const QString& message)
{
    CommandLineOptions options;
    options.action = CommandLineOptions::Action::UsageError;
    options.message = message;
    return options;
}

} // namespace

CommandLineOptions CommandLine::parse(const QStringList& arguments)
{
    OptionSet set;
    QCommandLineParser& parser = set.m_parser;
    // parse() reports failure through its return value, whereas process() would print and end the
    // program. An unknown option fails here, even beside --help.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());

    CommandLineOptions options;
    // addHelpOption() also adds --help-all, which lists Qt's own options too.
    if (parser.isSet(set.m_help) || parser.isSet(u"help-all"_s)) {
        options.action = CommandLineOptions::Action::ShowHelp;
        return options;
    }
    if (parser.isSet(set.m_version)) {
        options.action = CommandLineOptions::Action::ShowVersion;
        return options;
    }
    // value() would return just the last file given, silently ignoring the earlier ones.
    if (parser.values(set.m_pairs).size() > 1)
        return usageError(u"--pairs given more than once."_s);
    options.pairFile = parser.value(set.m_pairs);
    options.files = parser.positionalArguments();
    options.dryRun = parser.isSet(set.m_dryRun);
    if (parser.isSet(set.m_undo)) {
        // "--undo notes.txt" and "--undo --dry-run" both end here, before the rules for --run are
        // looked at.
        if (parser.isSet(set.m_run) || options.dryRun || !options.pairFile.isEmpty() || !options.files.isEmpty())
            return usageError(u"--undo takes no other option and no file."_s);
        options.action = CommandLineOptions::Action::Undo;
        return options;
    }
    if (parser.isSet(set.m_run)) {
        options.action = CommandLineOptions::Action::Run;
        // An empty name, as in --pairs "", counts as no pair file at all.
        if (options.pairFile.isEmpty())
            return usageError(u"--run needs --pairs PAIRS.csv."_s);
        if (options.files.isEmpty())
            return usageError(u"--run needs at least one file."_s);
    } else if (options.dryRun) {
        return usageError(u"--dry-run only goes with --run."_s);
    }
    // Without --run or --undo the action keeps its default, and the pair file and files go along
    // with it.
    return options;
}

QString CommandLine::helpText()
{
    OptionSet set;
    return set.m_parser.helpText();
}

QString CommandLine::versionText()
{
    return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
}
