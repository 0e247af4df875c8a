// How the program's arguments are read into what it should do.
#include "cli/CommandLine.h"
#include "cli/ShellWords.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Action = CommandLineOptions::Action;

// Registers the enum as a metatype, the form in which addColumn<Action> and QFETCH carry it from a
// _data slot to its test.
Q_DECLARE_METATYPE(CommandLineOptions::Action)

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: X_data fills a table, then X runs once for each row of it.
    void readsTheArguments_data();
    void readsTheArguments();
    void refusesWhatMakesNoSense_data();
    void refusesWhatMakesNoSense();
    void argumentsKeepTheirBytes_data();
    void argumentsKeepTheirBytes();
    void pairFileProblemNamesFileAndLine();
};

void CommandLineTest::readsTheArguments_data()
{
    // QFETCH finds a column by this string and checks its type, so a renamed column needs the
    // variable of the same name in the test changed too.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<QString>("pairFile");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("nothing opens an empty window") << QStringList{} << Action::OpenWindow << false << QString()
                                                    << QStringList{};
    QTest::newRow("window with pairs and files in order")
        << QStringList{u"--pairs"_s, u"ord.csv"_s, u"b.txt"_s, u"a.txt"_s} << Action::OpenWindow << false
        << u"ord.csv"_s << QStringList{u"b.txt"_s, u"a.txt"_s};
    QTest::newRow("window with files only") << QStringList{u"sida.html"_s} << Action::OpenWindow << false
                                             << QString() << QStringList{u"sida.html"_s};
    QTest::newRow("run") << QStringList{u"--run"_s, u"--pairs=ord.csv"_s, u"å.txt"_s} << Action::Run << false
                         << u"ord.csv"_s << QStringList{u"å.txt"_s};
    // Files stand before, between and after the options. They must come out in their order, a.txt
    // then b.txt, with ord.csv taken as the value of --pairs and not as a third file.
    QTest::newRow("dry run, options after files")
        << QStringList{u"a.txt"_s, u"--dry-run"_s, u"--pairs"_s, u"ord.csv"_s, u"--run"_s, u"b.txt"_s}
        << Action::Run << true << u"ord.csv"_s << QStringList{u"a.txt"_s, u"b.txt"_s};
    // The first --run selects the action; the second, after the bare --, is a file name.
    QTest::newRow("file named like an option after --")
        << QStringList{u"--run"_s, u"--pairs"_s, u"ord.csv"_s, u"--"_s, u"--run"_s} << Action::Run << false
        << u"ord.csv"_s << QStringList{u"--run"_s};
    QTest::newRow("help") << QStringList{u"--help"_s} << Action::ShowHelp << false << QString() << QStringList{};
    QTest::newRow("help with Qt's options") << QStringList{u"--help-all"_s} << Action::ShowHelp << false
                                            << QString() << QStringList{};
    // This line has neither pairs nor files, which is a usage error for --run alone. Help must be
    // settled before such checks.
    QTest::newRow("help wins over a run") << QStringList{u"--run"_s, u"-h"_s} << Action::ShowHelp << false
                                          << QString() << QStringList{};
    QTest::newRow("version") << QStringList{u"--version"_s} << Action::ShowVersion << false << QString()
                             << QStringList{};
}

void CommandLineTest::readsTheArguments()
{
    QFETCH(QStringList, arguments);
    // parse takes the list as main gets it, program name first; the rows hold just what follows
    // the name.
    arguments.prepend(u"brisano"_s);
    const CommandLineOptions options = CommandLine::parse(arguments);
    QFETCH(Action, action);
    QCOMPARE(options.action, action);
    QFETCH(bool, dryRun);
    QCOMPARE(options.dryRun, dryRun);
    QFETCH(QString, pairFile);
    QCOMPARE(options.pairFile, pairFile);
    QFETCH(QStringList, files);
    QCOMPARE(options.files, files);
}

void CommandLineTest::refusesWhatMakesNoSense_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A fragment the message must contain, so its wording may change as long as it still names the
    // culprit.
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("run without pairs") << QStringList{u"--run"_s, u"a.txt"_s} << u"--pairs"_s;
    QTest::newRow("run without files") << QStringList{u"--run"_s, u"--pairs"_s, u"ord.csv"_s} << u"file"_s;
    // Pairs and a file are given, so the missing --run is the one thing left to complain about.
    QTest::newRow("dry run without run") << QStringList{u"--dry-run"_s, u"--pairs"_s, u"ord.csv"_s, u"a"_s}
                                         << u"--run"_s;
    QTest::newRow("pairs without a value") << QStringList{u"--pairs"_s} << u"pairs"_s;
    QTest::newRow("pairs twice") << QStringList{u"--pairs"_s, u"a.csv"_s, u"--pairs"_s, u"b.csv"_s}
                                 << u"more than once"_s;
    QTest::newRow("undo with files") << QStringList{u"--undo"_s, u"a.txt"_s} << u"--undo"_s;
    // Without --undo this would be a complete run, so the refusal can come from the combination
    // alone.
    QTest::newRow("undo with a run") << QStringList{u"--undo"_s, u"--run"_s, u"--pairs"_s, u"o.csv"_s, u"a"_s}
                                     << u"--undo"_s;
    QTest::newRow("unknown option") << QStringList{u"--fast"_s} << u"fast"_s;
}

void CommandLineTest::refusesWhatMakesNoSense()
{
    QFETCH(QStringList, arguments);
    arguments.prepend(u"brisano"_s);
    const CommandLineOptions options = CommandLine::parse(arguments);
    QCOMPARE(options.action, Action::UsageError);
    QFETCH(QString, messagePart);
    // On failure the whole message is printed, since the fragment by itself would not show what
    // was said instead.
    QVERIFY2(options.message.contains(messagePart), qPrintable(options.message));
}

void CommandLineTest::argumentsKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // what is read, where it is text at all

    QTest::newRow("ASCII") << QByteArray("--pairs=ord.csv") << u"--pairs=ord.csv"_s;
    QTest::newRow("UTF-8") << QByteArray("r\xC3\xA4ksm\xC3\xB6rg\xC3\xA5s.txt") << u"räksmörgås.txt"_s;
    QTest::newRow("four-byte UTF-8") << QByteArray("\xF0\x9F\x93\x84.txt") << u"\U0001F4C4.txt"_s;
    QTest::newRow("Latin-1 name") << QByteArray("caf\xE9.html") << QString();
    QTest::newRow("option with a Latin-1 value") << QByteArray("--pairs=ord\xE5.csv") << QString();
    // C3 opens a two-byte sequence whose second byte is not there.
    QTest::newRow("UTF-8 cut short at the end") << QByteArray("a\xC3") << QString();
    // A lax decoder would turn these two bytes into "/" (0x2F), and the way back would then give
    // one byte where two came in.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QString();
    // These bytes spell U+DC80, half of a surrogate pair, which UTF-8 does not allow. They must
    // come back as three bytes like the other rows that are not text.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80") << QString();
    QTest::newRow("every high byte") << [] {
        QByteArray all;
        // The counter is an int because a char could not get past 0xFF to end the loop. The 128
        // bytes hold no NUL, which would cut the argument short in argv.
        for (int byte = 0x80; byte <= 0xFF; ++byte)
            all += char(byte);
        return all;
    }() << QString();
}

void CommandLineTest::argumentsKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The argument goes in as a C string, as main receives it, so a row's bytes must be free of
    // NUL. bytes owns the memory that argv points to.
    const char* argv[] = {"brisano", bytes.constData()};
    const QStringList arguments = CommandLine::argumentsFrom(2, argv);
    QCOMPARE(arguments.size(), 2);
    QCOMPARE(arguments[0], u"brisano"_s);
    // A null text marks a row whose bytes are not valid text. How they look as a QString is left
    // open there; the way back below is still checked.
    if (!text.isNull())
        QCOMPARE(arguments[1], text);
    QCOMPARE(QByteArray::fromStdString(CommandLine::bytesOf(arguments[1])), bytes);
    // The parser hands the argument on as it came.
    const CommandLineOptions options
        = CommandLine::parse({u"brisano"_s, u"--run"_s, u"--pairs=ord.csv"_s, u"--"_s, arguments[1]});
    // The "--" ahead of the argument makes even the row "--pairs=ord.csv" a file name, so one file
    // is expected for every row.
    QCOMPARE(options.files.size(), 1);
    QCOMPARE(QByteArray::fromStdString(CommandLine::bytesOf(options.files[0])), bytes);
}

void CommandLineTest::pairFileProblemNamesFileAndLine()
{
    QCOMPARE(pairFileProblemText("ord.csv", brisano::PairFile::parse("a,b\n\nc\n")),
             std::string("ord.csv:3: one field where two are needed"));
    // Filled in by hand, so the text is checked without a file that fails to open. An unreadable
    // file has no line to name, and the system's own words go in brackets.
    brisano::PairFileResult unreadable;
    unreadable.problem = brisano::PairFileProblem::Unreadable;
    unreadable.systemError = "No such file or directory";
    QCOMPARE(pairFileProblemText("saknas.csv", unreadable),
             std::string("saknas.csv: cannot be read (No such file or directory)"));
}

// No application object is made: the arguments under test are built by hand and no event loop is
// needed.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
