/*
 * Turns the raw program arguments into a checked set of options, and builds the help and version
 * texts. argumentsFrom() decodes the argument bytes to strings, parse() reads those and answers
 * with an action or a usage error message, and bytesOf() turns a string back into bytes. Bytes
 * that are not UTF-8 travel between the first and the last as lone low surrogates, so both must
 * agree on strayByteBase. Nothing is printed here and no file is opened; results are only
 * returned.
 */
#include "cli/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// The options live in one parser, built the same way for parsing and help.
class OptionSet
{
public:
    OptionSet()
    {
        m_parser.setApplicationDescription(
            u"Replaces words and phrases in many text files at once. Without --run, opens the "
            u"window with the pairs and files already listed."_s);
        m_parser.addOption(m_pairs);
        m_parser.addOption(m_run);
        m_parser.addOption(m_dryRun);
        m_parser.addOption(m_diff);
        m_parser.addOption(m_colour);
        m_parser.addOption(m_undo);
        // The returned option replaces the placeholder the member was initialised with, so that
        // parse() asks about the option the parser really holds.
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
    QCommandLineOption m_diff{u"diff"_s,
                              u"With --dry-run: print the changes as a unified diff on stdout, which "
                              u"`patch -p0` applies in the same folder; everything else goes to stderr."_s};
    QCommandLineOption m_colour{u"color"_s,
                                u"Colour the diff: never, always, or auto (only on a terminal; the "
                                u"default). --color alone means always."_s,
                                u"WHEN"_s};
    QCommandLineOption m_undo{u"undo"_s,
                              u"Put back every file of the last run, with no window, and print what was "
                              u"restored."_s};
    QCommandLineOption m_help{u"help"_s};
    QCommandLineOption m_version{u"version"_s};
};

// A stray byte b is carried as the code unit 0xDC00 + b. Bytes below 0x80 are valid UTF-8 by
// themselves, so only 0xDC80 to 0xDCFF arise.
constexpr char16_t strayByteBase = 0xDC00;

// The length of the UTF-8 sequence at bytes[at], or 0 when it is not one:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // Bounds for the second byte, narrowed for four lead bytes: E0 9F BF would spell U+07FF, which
    // fits in two bytes, ED A0 80 the surrogate U+D800, and F4 90 80 80 the value 0x110000.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end counts as invalid; this test must come before the reads of the
    // following bytes.
    if (at + length > bytes.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    return length;
}

// Decodes each valid stretch in one go, then maps the single byte that stopped it, and starts
// again behind that byte. The bytes 61 E9 62 become U+0061, U+DCE9, U+0062, since E9 would need
// two more bytes after it.
QString fromArgumentBytes(std::string_view bytes)
{
    QString text;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t valid = at;
        while (valid < bytes.size()) {
            const std::size_t length = utf8SequenceAt(bytes, valid);
            if (length == 0)
                break;
            valid += length;
        }
        text += QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(valid - at));
        if (valid < bytes.size())
            text += QChar(static_cast<char16_t>(strayByteBase + static_cast<unsigned char>(bytes[valid++])));
        at = valid;
    }
    return text;
}

// Starts from fresh options, so a refused command line hands back none of the values read before
// the error.
CommandLineOptions usageError(const QString& message)
{
    CommandLineOptions options;
    options.action = CommandLineOptions::Action::UsageError;
    options.message = message;
    return options;
}

} // namespace

// The checks run in order: help and version win over wrong combinations of options, but not over
// an argument the parser itself rejects. Without --run or --undo the action keeps its default, and
// the pairs and files are still filled in.
CommandLineOptions CommandLine::parse(const QStringList& arguments)
{
    OptionSet set;
    QCommandLineParser& parser = set.m_parser;
    // As with git, --color alone asks for colour always.
    QStringList given = arguments;
    // The option takes a value, so a bare --color would swallow the argument after it. Index 0 is
    // the program name, and everything behind "--" is a file name, even one spelled like an
    // option.
    for (qsizetype i = 1; i < given.size() && given[i] != u"--"_s; ++i) {
        if (given[i] == u"--color"_s)
            given[i] = u"--color=always"_s;
    }
    if (!parser.parse(given))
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
    // value() gives only the last of several values, so a repeated option would silently lose the
    // earlier ones.
    if (parser.values(set.m_pairs).size() > 1)
        return usageError(u"--pairs given more than once."_s);
    options.pairFile = parser.value(set.m_pairs);
    options.files = parser.positionalArguments();
    options.dryRun = parser.isSet(set.m_dryRun);
    options.diff = parser.isSet(set.m_diff);
    if (parser.values(set.m_colour).size() > 1)
        return usageError(u"--color given more than once."_s);
    if (parser.isSet(set.m_colour)) {
        const QString when = parser.value(set.m_colour);
        if (when == u"always"_s)
            options.colour = CommandLineOptions::Colour::Always;
        else if (when == u"never"_s)
            options.colour = CommandLineOptions::Colour::Never;
        else if (when != u"auto"_s)
            return usageError(u"--color takes never, always or auto."_s);
    }
    if (parser.isSet(set.m_undo)) {
        // The colour is tested through isSet(), because an explicit "auto" leaves options.colour
        // untouched.
        if (parser.isSet(set.m_run) || options.dryRun || options.diff || parser.isSet(set.m_colour) || !options.pairFile.isEmpty() || !options.files.isEmpty())
            return usageError(u"--undo takes no other option and no file."_s);
        options.action = CommandLineOptions::Action::Undo;
        return options;
    }
    if (parser.isSet(set.m_run)) {
        options.action = CommandLineOptions::Action::Run;
        if (options.pairFile.isEmpty())
            return usageError(u"--run needs --pairs PAIRS.csv."_s);
        if (options.files.isEmpty())
            return usageError(u"--run needs at least one file."_s);
    } else if (options.dryRun) {
        return usageError(u"--dry-run only goes with --run."_s);
    }
    // A dry run without --run has already been refused above, so testing dryRun alone covers both
    // options.
    if (options.diff && !options.dryRun)
        return usageError(u"--diff only goes with --run --dry-run."_s);
    if (parser.isSet(set.m_colour) && !options.diff)
        return usageError(u"--color only goes with --diff."_s);
    return options;
}

QStringList CommandLine::argumentsFrom(int argc, const char* const argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << fromArgumentBytes(argv[i]);
    return arguments;
}

// The reverse of fromArgumentBytes(): text between stray bytes is encoded as UTF-8, and each stray
// unit becomes its one byte again, for instance 0xDCE9 gives E9.
std::string CommandLine::bytesOf(const QString& argument)
{
    std::string bytes;
    qsizetype from = 0;
    const auto flush = [&](qsizetype to) {
        bytes += QStringView(argument).sliced(from, to - from).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const char16_t unit = argument[i].unicode();
        // A low surrogate right after a high one is half of an ordinary character: U+1F480 is D83D
        // DC80, and its second unit must not be taken for the byte 80.
        const bool loneLowSurrogate = unit >= strayByteBase + 0x80 && unit <= strayByteBase + 0xFF
            && (i == 0 || !argument[i - 1].isHighSurrogate());
        if (!loneLowSurrogate)
            continue;
        flush(i);
        bytes += static_cast<char>(unit - strayByteBase);
        from = i + 1;
    }
    // Writes the text after the last stray byte, or the whole argument if there was none.
    flush(argument.size());
    return bytes;
}

QString CommandLine::helpText()
{
    OptionSet set;
    QString text = set.m_parser.helpText();
    // Qt's usage line names the program by the path it was started as
    // ("./build/bin/brisano", "/usr/bin/brisano"); it goes by its name.
    if (QCoreApplication::instance() && !QCoreApplication::arguments().isEmpty()) {
        const QString startedAs = QCoreApplication::arguments().constFirst();
        // Only the first line is searched, so the same text further down stays as it is. An empty
        // name would be found at 0 and put the application name in front of everything, hence the
        // test below.
        const qsizetype at = text.left(text.indexOf(u'\n')).indexOf(startedAs);
        if (at >= 0 && !startedAs.isEmpty())
            text.replace(at, startedAs.size(), QCoreApplication::applicationName());
    }
    return text;
}

// Reads the name and version from QCoreApplication at the time of the call, so they have to be set
// before.
QString CommandLine::versionText()
{
    return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
}
