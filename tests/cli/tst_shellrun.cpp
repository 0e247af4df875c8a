// The built program run from the shell, with no display: what it does to
// real files, what it prints and how it exits. The expected files come from a
// plain reference written here, not from the program's core.
#include "ShellProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Pairs = std::vector<std::pair<QByteArray, QByteArray>>;

// Lines end at CR LF or a lone CR (a lone LF is an ordinary character); the
// lines are joined with CR LF.
QByteArray joinedLines(const QByteArray& bytes)
{
    // "a\rb\r\n" becomes "a\r\nb": the lone CR turns into CR LF, while the line end at the very
    // end adds nothing.
    QByteArray text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        // Steps over the LF of a CR LF, which would otherwise be copied as an ordinary character
        // in the next round.
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        // A line end is written only when something follows it; expectedRewrite adds the closing
        // one.
        if (i + 1 < bytes.size())
            text += "\r\n";
    }
    return text;
}

// Replaces every occurrence from left to right; what was put in is not
// searched again.
qsizetype replaceEvery(QByteArray& text, const QByteArray& word, const QByteArray& replacement)
{
    // The result is built apart from text, so the search sees the old bytes alone: "&" to "&
    // Fritid" replaces once and does not find its own "&" again. word must not be empty, since
    // from would then stand still and the loop would not end.
    QByteArray result;
    qsizetype count = 0;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(word, from); at >= 0; at = text.indexOf(word, from)) {
        result += text.mid(from, at - from);
        result += replacement;
        from = at + word.size();
        ++count;
    }
    // The rest after the last match, or the whole text when there was none.
    result += text.mid(from);
    text = result;
    return count;
}

QByteArray expectedRewrite(const QByteArray& bytes, const Pairs& pairs)
{
    QByteArray text = joinedLines(bytes);
    for (const auto& [word, replacement] : pairs)
        replaceEvery(text, word, replacement);
    // The closing CR LF comes whatever the text ended with: an empty file becomes "\r\n", and
    // "a\n" becomes "a\n\r\n" because its LF is an ordinary character.
    return text + "\r\n";
}

// "pair 1 x3, pair 3 x1": only the pairs that replace, numbered from 1.
QByteArray expectedCounts(const QByteArray& bytes, const Pairs& pairs)
{
    // Counts have to come from real replacing, since a pair may match what an earlier one put in.
    // For index.html this gives "pair 1 x2, pair 2 x1, pair 3 x2": both matches of pair 3 lie
    // inside the new addresses.
    QByteArray text = joinedLines(bytes);
    QByteArray counts;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const qsizetype count = replaceEvery(text, pairs[i].first, pairs[i].second);
        // A pair without matches is left out but keeps its number, so the list may go from pair 1
        // to pair 3.
        if (count == 0)
            continue;
        counts += counts.isEmpty() ? "" : ", ";
        counts += "pair " + QByteArray::number(qulonglong(i + 1)) + " x" + QByteArray::number(count);
    }
    return counts;
}

// Void, because QVERIFY and QCOMPARE return from the function they stand in. A failure here marks
// the test as failed, but the caller goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The program with its stdout and stderr in one pipe whose reading end is
// closed before it starts, as after `... 2>&1 | head -1` once head is gone.
// SIGPIPE has its default action, as a shell leaves it. Returns the wait
// status, or -1.
int runIntoClosedPipe(const QStringList& arguments, const QProcessEnvironment& environment)
{
    // ends[0] reads and ends[1] writes. The reading end has to be closed before the child starts:
    // a child that inherited it would count as a reader of its own pipe, and its writes would not
    // fail.
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    ::close(ends[0]);
    // These vectors own the bytes that argv and envp point into, so they must stay unchanged until
    // posix_spawn has returned. The program's path comes first, as argv[0].
    std::vector<QByteArray> argumentBytes{QByteArray(BRISANO_PROGRAM)};
    for (const QString& argument : arguments)
        argumentBytes.push_back(QFile::encodeName(argument));
    std::vector<QByteArray> environmentBytes;
    // toStringList gives entries of the form NAME=value, just as envp wants them.
    for (const QString& entry : environment.toStringList())
        environmentBytes.push_back(entry.toLocal8Bit());
    // The strings are taken by non-const reference because posix_spawn wants char* and not const
    // char*. The null pointer at the end marks the end of the list.
    const auto pointers = [](std::vector<QByteArray>& strings) {
        std::vector<char*> list;
        for (QByteArray& string : strings)
            list.push_back(string.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(argumentBytes);
    std::vector<char*> envp = pointers(environmentBytes);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams of the child go to the writing end, like 2>&1 in a shell.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An ignored signal stays ignored in a started program. If whatever runs the tests ignores
    // SIGPIPE, the child would too, and the test would not show how it copes with the default
    // action.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The set of signals given above takes effect only with this flag.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    // posix_spawn returns an error number instead of setting errno, so 0 is success. It does not
    // search PATH; argv[0] is used as the path.
    const int spawned = ::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (spawned != 0)
        return -1;

    // The wait is polled so that a child that hangs costs two minutes and not the whole test run.
    const QDeadlineTimer deadline(120000);
    int status = 0;
    for (;;) {
        // With WNOHANG the answer is 0 while the child still runs, its pid once it has ended, and
        // negative on an error.
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return status;
        // After the loop the child is killed and waited for, so that neither a running process nor
        // a zombie is left behind.
        if (ended < 0 || deadline.hasExpired())
            break;
        QTest::qWait(20);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

// The program as a shell would start it.
void startProgram(QProcess& process, const QStringList& arguments,
                  const QProcessEnvironment& environment = shellEnvironment())
{
    // Just starts the program. Waiting and reading are up to the caller, who may set a working
    // directory beforehand or send signals afterwards.
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BRISANO_PROGRAM), arguments);
}

Outcome runProgram(const QStringList& arguments, const QProcessEnvironment& environment = shellEnvironment())
{
    // The empty folder means the test's own working directory, so callers name files by their full
    // path.
    return runProgramIn({}, QStringLiteral(BRISANO_PROGRAM), arguments, environment);
}

// A pair file as a spreadsheet writes it, and the pairs it holds.
const QByteArray pairCsv = "\xEF\xBB\xBF"
                           "www.gammal.se,www.ny.se\r\n"
                           "\"Hej, världen\",\"Hej, \"\"alla\"\"\"\r\n"
                           "\r\n"
                           "ny,nyare\r\n"
                           "\"rad\r\nbrytning\",ett\n";
// What pairCsv must be read as: the byte-order mark and the empty line give no pair, a doubled
// quote inside quotes is one quote, and the last field keeps its line end. The two constants have
// to be changed together, and the order matters.
const Pairs pairList{{"www.gammal.se", "www.ny.se"},
                     {"Hej, världen", "Hej, \"alla\""},
                     {"ny", "nyare"},
                     {"rad\r\nbrytning", "ett"}};

// A file to rewrite: name is relative to the Folder it is written in.
struct TargetFile
{
    QString name;
    QByteArray bytes;
};

// The second file mixes all line ends. Its first "rad" and "brytning" are joined by CR LF and
// match the last pair; the other two have a lone LF between them and do not. The remaining files
// have no match: the empty one still gains a closing CR LF, and the last comes out as it was.
const std::vector<TargetFile> textFiles{
    {u"index.html"_s, "<a href=\"http://www.gammal.se/\">www.gammal.se</a>\nHej, världen\n"},
    {u"räksmörgås.txt"_s, "rad\r\nbrytning\rrad\nbrytning\r\nnytt år"},
    {u"tom.txt"_s, ""},
    {u"orörd.txt"_s, "inget här\r\n\r\n"},
};

// A temporary place for one test's files, removed with the object. The files lie in a subfolder
// with a name that is not ASCII, so each path given to the program has such a character in it.
class Folder
{
public:
    Folder() { QDir(m_dir.path()).mkdir(u"målfiler"_s); }
    QString path(const QString& name) const { return m_dir.path() + u"/målfiler/"_s + name; }
    // Hidden files are listed too, so a forgotten temporary file shows up in the counts even if
    // its name starts with a dot.
    QStringList names() const { return QDir(m_dir.path() + u"/målfiler"_s).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir m_dir;
};

} // namespace

// Each test makes its own Folder, but the runs started with the default environment share one
// state folder. What --undo finds is therefore the last real run of any of them.
class ShellRunTest : public QObject
{
    Q_OBJECT

private slots:
    void rewritesLikeTheReferenceAndReportsRefusedFiles();
    void exitsZeroWhenEveryFileIsRewritten();
    void fileNamedTwiceIsRewrittenOnce();
    void moreFilesThanTheFileListHoldsAreOneRun();
    void dryRunCountsAndChangesNothing();
    void pairFilesAsSpreadsheetsWriteThem_data();
    void pairFilesAsSpreadsheetsWriteThem();
    void badPairFileTouchesNothing_data();
    void badPairFileTouchesNothing();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void interruptStopsAfterTheFileAtHand();
    void secondInterruptEndsAtOnce();
    void closedOutputPipeDoesNotEndTheRun();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void pairFileThatIsNoTextFileIsRefused_data();
    void pairFileThatIsNoTextFileIsRefused();
    void encodingFailureNamesThePair();
    void filesThatCannotBeUndoneAreNamedAndCounted();
    void undoPutsBackTheLastRealRunOnce();
};

void ShellRunTest::rewritesLikeTheReferenceAndReportsRefusedFiles()
{
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), pairCsv);
    // Full paths are used, because runProgram does not change the working directory.
    QStringList arguments{u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s)};
    for (const TargetFile& file : textFiles) {
        writeBytes(folder.path(file.name), file.bytes);
        arguments << folder.path(file.name);
    }
    const QByteArray readOnlyBytes = "www.gammal.se\r\n";
    writeBytes(folder.path(u"skrivskyddad.txt"_s), readOnlyBytes);
    QVERIFY(QFile::setPermissions(folder.path(u"skrivskyddad.txt"_s), QFile::ReadOwner | QFile::ReadGroup));
    // The length is given because the literal holds a NUL, where the constructor would otherwise
    // stop: 13 bytes, the NUL and 4 more make 18.
    const QByteArray binaryBytes("www.gammal.se\0bild", 18);
    writeBytes(folder.path(u"bild.bin"_s), binaryBytes);
    // Read-only, missing and binary, in the order in which the complaints are expected on stderr.
    const QStringList refused{folder.path(u"skrivskyddad.txt"_s), folder.path(u"saknas.txt"_s),
                              folder.path(u"bild.bin"_s)};
    arguments << refused;

    const Outcome outcome = runProgram(arguments);

    // 1 although four files were rewritten: a single file left untouched is enough.
    QCOMPARE(outcome.exitCode, 1);
    for (const TargetFile& file : textFiles)
        QCOMPARE(readBytes(folder.path(file.name)), expectedRewrite(file.bytes, pairList));
    QCOMPARE(readBytes(folder.path(u"skrivskyddad.txt"_s)), readOnlyBytes);
    QCOMPARE(readBytes(folder.path(u"bild.bin"_s)), binaryBytes);
    // A name that does not exist must not be created by the attempt to rewrite it.
    QVERIFY(!QFile::exists(folder.path(u"saknas.txt"_s)));

    const QStringList errLines = outcome.errLines();
    QCOMPARE(errLines.size(), refused.size());
    // Each line is the path as given, ": " and a reason. The size check demands at least one
    // character after those two.
    for (qsizetype i = 0; i < refused.size(); ++i)
        QVERIFY2(errLines[i].startsWith(refused[i] + u": "_s) && errLines[i].size() > refused[i].size() + 2,
                 qPrintable(errLines[i]));
    QVERIFY(errLines[0].contains(u"read-only"_s));
    QCOMPARE(outcome.out, QByteArray("4 files rewritten, 3 left untouched\n"));
    // Nothing is left behind beside the files.
    QCOMPARE(folder.names().size(), qsizetype(textFiles.size() + 3));
}

void ShellRunTest::exitsZeroWhenEveryFileIsRewritten()
{
    Folder folder;
    // The only record has no line end, which must not cost the pair.
    writeBytes(folder.path(u"ord.csv"_s), "a,b");
    writeBytes(folder.path(u"x.txt"_s), "aaa\n");
    const Outcome outcome =
        runProgram({u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s), folder.path(u"x.txt"_s)});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.out, QByteArray("1 file rewritten, 0 left untouched\n"));
    // The LF is an ordinary character to the program, so the closing CR LF comes after it.
    QCOMPARE(readBytes(folder.path(u"x.txt"_s)), QByteArray("bbb\n\r\n"));
}

void ShellRunTest::fileNamedTwiceIsRewrittenOnce()
{
    // The second name is neither rewritten again nor a failure; the line says
    // which file it is.
    Folder folder;
    // The replacement contains the word itself, so a second rewrite would show: it would give "Bad
    // & Fritid Fritid Sport".
    writeBytes(folder.path(u"ord.csv"_s), "&,& Fritid");
    writeBytes(folder.path(u"x.txt"_s), "Bad & Sport");
    // The same file by another spelling, so comparing the names as text would not find it.
    const QString again = folder.path(u"../målfiler/./x.txt"_s);
    const Outcome outcome =
        runProgram({u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s), folder.path(u"x.txt"_s), again});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.err, QByteArray());
    const QStringList outLines = outcome.outLines();
    QCOMPARE(outLines.size(), 2);
    // The notice goes to stdout and gives both names as they were typed, not in a tidied form.
    QCOMPARE(outLines[0], again + u": same file as "_s + folder.path(u"x.txt"_s));
    // The middle is left open, so the summary may say something between the count and the comma.
    QVERIFY2(outLines[1].startsWith(u"1 file"_s) && outLines[1].endsWith(u", 0 left untouched"_s),
             outcome.out.constData());
    // One "Fritid" shows that the word was replaced once.
    QCOMPARE(readBytes(folder.path(u"x.txt"_s)), QByteArray("Bad & Fritid Sport\r\n"));
}

void ShellRunTest::moreFilesThanTheFileListHoldsAreOneRun()
{
    // One run over every name, however many: a file named again far down
    // the line is found to be the one rewritten, not rewritten twice. Short
    // names, given from the files' own folder, keep the command line small.
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), "&,& Fritid");
    writeBytes(folder.path(u"x.txt"_s), "Bad & Sport");
    QStringList arguments{u"--run"_s, u"--pairs"_s, u"ord.csv"_s, u"x.txt"_s};
    // The file "m" does not exist. Each mention counts as one left untouched, and the repeats get
    // no "same file" notice.
    for (int i = 0; i < 32767; ++i)
        arguments.append(u"m"_s);
    arguments.append(u"x.txt"_s);
    QProcess process;
    // path with an empty name gives the folder itself, with a slash at the end.
    process.setWorkingDirectory(folder.path(QString()));
    startProgram(process, arguments);
    // waitForFinished goes on taking in both outputs, so the thousands of complaints on stderr
    // cannot fill the pipe and block the program.
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1); // the missing names are left untouched
    const QStringList outLines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(outLines.size(), 2);
    QCOMPARE(outLines[0], u"x.txt: same file as x.txt"_s);
    // 32769 names in all: one rewritten, 32767 missing, and the repeated x.txt in neither number.
    QCOMPARE(outLines[1], u"1 file rewritten, 32767 left untouched"_s);
    QCOMPARE(readBytes(folder.path(u"x.txt"_s)), QByteArray("Bad & Fritid Sport\r\n"));
}

void ShellRunTest::dryRunCountsAndChangesNothing()
{
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), pairCsv);
    QStringList arguments{u"--run"_s, u"--dry-run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s)};
    for (const TargetFile& file : textFiles) {
        writeBytes(folder.path(file.name), file.bytes);
        arguments << folder.path(file.name);
    }
    // Named last, so its line is expected last before the summary.
    arguments << folder.path(u"saknas.txt"_s);

    const Outcome outcome = runProgram(arguments);

    QCOMPARE(outcome.exitCode, 1);
    // Built in the order of the arguments, so that the output's order is checked as well.
    QStringList expected;
    for (const TargetFile& file : textFiles) {
        QCOMPARE(readBytes(folder.path(file.name)), file.bytes);
        const QByteArray counts = expectedCounts(file.bytes, pairList);
        // A file without matches gets no line of its own, yet the summary counts it among the four
        // that would be rewritten.
        if (!counts.isEmpty())
            expected << folder.path(file.name) + u": "_s + QString::fromUtf8(counts);
    }
    QCOMPARE(expected.size(), 2); // the reference must see matches for this to mean much
    QStringList outLines = outcome.outLines();
    // Two more lines than the counts: the missing file and the summary. In a dry run the missing
    // file is reported on stdout.
    QCOMPARE(outLines.size(), expected.size() + 2);
    // The last lines are taken off one by one, first the summary and then the missing file, until
    // just the counts are left to compare.
    QCOMPARE(outLines.takeLast(), u"4 files would be rewritten, 1 would be left untouched"_s);
    QVERIFY2(outLines.takeLast().startsWith(folder.path(u"saknas.txt"_s) + u": "_s), outcome.out.constData());
    QCOMPARE(outLines, expected);
    QVERIFY(!QFile::exists(folder.path(u"saknas.txt"_s)));
    // The four files and the pair file; nothing was made for the missing one.
    QCOMPARE(folder.names().size(), qsizetype(textFiles.size() + 1));
}

void ShellRunTest::pairFilesAsSpreadsheetsWriteThem_data()
{
    // Rows come in two kinds: the first ones are pair files that work, with exit code 0 and no
    // message; the later ones are refused with exit code 2 and the line at fault.
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("target");
    // The target's bytes after the run; for a refused pair file, as before.
    QTest::addColumn<QByteArray>("rewritten");
    QTest::addColumn<int>("exitCode");
    // What the shell says after the pair file's path; empty for a run.
    QTest::addColumn<QString>("message");

    QTest::newRow("commas") << QByteArray("gammal,ny\r\nett,två\r\n") << QByteArray("gammal ett")
                            << QByteArray("ny två\r\n") << 0 << QString();
    QTest::newRow("semicolons") << QByteArray("gammal;ny\r\nett;två\r\n") << QByteArray("gammal ett")
                                << QByteArray("ny två\r\n") << 0 << QString();
    QTest::newRow("tabs") << QByteArray("gammal\tny\nett\ttvå") << QByteArray("gammal ett")
                          << QByteArray("ny två\r\n") << 0 << QString();
    // A separator inside quotes belongs to the text, so "a;b" is one field and the target's "a;b"
    // is replaced whole.
    QTest::newRow("quoted semicolons") << QByteArray("\"a;b\";\"c;d\"\n") << QByteArray("x a;b y")
                                       << QByteArray("x c;d y\r\n") << 0 << QString();
    // The comma in "1,5" is quoted and the other record has none, so the semicolon is what gives
    // two fields in both.
    QTest::newRow("decimal commas between semicolons") << QByteArray("\"1,5\";1.5\r\nkr;SEK\r\n")
                                                       << QByteArray("1,5 kr") << QByteArray("1.5 SEK\r\n") << 0
                                                       << QString();
    QTest::newRow("quoted tab and comma between tabs") << QByteArray("\"a\tb\"\t\"c,d\"\n") << QByteArray("a\tb!")
                                                       << QByteArray("c,d!\r\n") << 0 << QString();
    // At the comma the record splits into "a;b" and "c;d", at the semicolons into three parts. The
    // lone "a" in the target stays, which shows that the word is all of "a;b".
    QTest::newRow("comma wins where semicolons fit too") << QByteArray("a;b,c;d\n") << QByteArray("a;b a")
                                                         << QByteArray("c;d a\r\n") << 0 << QString();
    // The pair file is not UTF-8, so its bytes are read as Windows-1252, where 80 is the euro
    // sign. The target is UTF-8, so the same letters have to be found there as other bytes.
    QTest::newRow("Windows-1252 on a UTF-8 target")
        << QByteArray("r\xE4ksm\xF6rg\xE5s;sm\xF6rg\xE5s\r\n\x80;EUR\r\n") << QByteArray("räksmörgås 5 €")
        << QByteArray("smörgås 5 EUR\r\n") << 0 << QString();
    // The target is not UTF-8, and the replacement is written in Windows-1252 like the rest. Byte
    // 81 has no character there and must still come through unchanged.
    QTest::newRow("Windows-1252 on a Windows-1252 target")
        << QByteArray("r\xE4ksm\xF6rg\xE5s;sm\xF6rg\xE5s\r\n") << QByteArray("r\xE4ksm\xF6rg\xE5s \x81")
        << QByteArray("sm\xF6rg\xE5s \x81\r\n") << 0 << QString();
    // The literal is split because "caf" begins with hex digits, which would be read as part of
    // the escape \xBF.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9;kaf\xC3\xA9\n") << QByteArray("café")
                                     << QByteArray("kafé\r\n") << 0 << QString();

    // The first record settles on semicolons, so the error is told in those terms and the message
    // says which separator was assumed.
    QTest::newRow("semicolons, one record with one field")
        << QByteArray("a;b\nc\n") << QByteArray("a") << QByteArray("a") << 2
        << u":2: one field where two are needed (the file seems to be separated by semicolons)"_s;
    QTest::newRow("tabs, one record with three fields")
        << QByteArray("a\tb\nc\td\te\n") << QByteArray("a") << QByteArray("a") << 2
        << u":2: more than two fields (the file seems to be separated by tabs)"_s;
    // The comma gives two fields twice, then one. The message names the semicolon that the failing
    // record seems to use.
    QTest::newRow("commas, then a record with a semicolon")
        << QByteArray("a,b\nc,d\ne;f\n") << QByteArray("a") << QByteArray("a") << 2
        << u":3: one field where two are needed (the file seems to be separated by semicolons)"_s;
    QTest::newRow("no separator at all") << QByteArray("a,b\nc\n") << QByteArray("a") << QByteArray("a") << 2
                                         << u":2: one field where two are needed"_s;
    // E5 followed by a comma rules out UTF-8, and 81 has no character in Windows-1252, so neither
    // reading is left.
    QTest::newRow("byte Windows-1252 leaves undefined")
        << QByteArray("a,b\n\xE5,\x81\n") << QByteArray("a") << QByteArray("a") << 2
        << u":2: neither UTF-8 nor Windows-1252 text"_s;
    // E5 alone would be fine in Windows-1252, but the byte-order mark has declared the file UTF-8,
    // so there is no second reading.
    QTest::newRow("byte-order mark, then not UTF-8")
        << QByteArray("\xEF\xBB\xBF" "a,b\n\xE5,c\n") << QByteArray("a") << QByteArray("a") << 2
        << u":2: neither UTF-8 nor Windows-1252 text"_s;
}

void ShellRunTest::pairFilesAsSpreadsheetsWriteThem()
{
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, rewritten);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), csv);
    writeBytes(folder.path(u"sida.txt"_s), target);

    const Outcome outcome =
        runProgram({u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s), folder.path(u"sida.txt"_s)});

    QCOMPARE(outcome.exitCode, exitCode);
    QCOMPARE(readBytes(folder.path(u"sida.txt"_s)), rewritten);
    // The whole of stderr is compared, not a part of it, so a working pair file must not cause
    // even a warning.
    if (message.isEmpty())
        QCOMPARE(outcome.err, QByteArray());
    else
        QCOMPARE(QString::fromUtf8(outcome.err), folder.path(u"ord.csv"_s) + message + u'\n');
}

void ShellRunTest::badPairFileTouchesNothing_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("place");

    QTest::newRow("one field on line 3") << QByteArray("a,b\n\nc\n") << u":3: "_s;
    QTest::newRow("quote never closed") << QByteArray("a,b\r\nc,\"d\r\n") << u":2: "_s;
    // 8D cannot start a character in UTF-8 and is undefined in Windows-1252.
    QTest::newRow("neither UTF-8 nor Windows-1252") << QByteArray("a,b\n\x8D,x\n") << u":2: "_s;
    QTest::newRow("empty text to find") << QByteArray(",b\n") << u":1: "_s;
}

void ShellRunTest::badPairFileTouchesNothing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, place);
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), csv);
    writeBytes(folder.path(u"a.txt"_s), "a\n");
    // Once with --run and once without, where a window would be opened. In both cases the pair
    // file has to be refused first, and in the same way.
    for (const bool window : {false, true}) {
        QStringList arguments{u"--pairs"_s, folder.path(u"ord.csv"_s), folder.path(u"a.txt"_s)};
        if (!window)
            arguments.prepend(u"--run"_s);
        const Outcome outcome = runProgram(arguments);
        QCOMPARE(outcome.exitCode, 2);
        // The message starts with the path and the line, with no program name before them.
        QVERIFY2(outcome.err.startsWith((folder.path(u"ord.csv"_s) + place).toUtf8()), outcome.err.constData());
        QCOMPARE(readBytes(folder.path(u"a.txt"_s)), QByteArray("a\n"));
    }
    const Outcome missing = runProgram({u"--run"_s, u"--pairs"_s, folder.path(u"saknas.csv"_s), folder.path(u"a.txt"_s)});
    QCOMPARE(missing.exitCode, 2);
    // A file that cannot be read has no line to blame, so the reason follows the path directly.
    QVERIFY(missing.err.startsWith((folder.path(u"saknas.csv"_s) + u": "_s).toUtf8()));
}

void ShellRunTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("run without pairs") << QStringList{u"--run"_s, u"a.txt"_s};
    QTest::newRow("dry run alone") << QStringList{u"--dry-run"_s, u"a.txt"_s};
    QTest::newRow("unknown option") << QStringList{u"--run"_s, u"--snabbt"_s};
}

void ShellRunTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    const Outcome outcome = runProgram(arguments);
    QCOMPARE(outcome.exitCode, 2);
    // Each usage error points to --help, and it does so on stderr, leaving stdout empty for
    // whoever reads it.
    QVERIFY(outcome.err.contains("--help"));
    QCOMPARE(outcome.out, QByteArray());
}

void ShellRunTest::helpAndVersion()
{
    const Outcome help = runProgram({u"--help"_s});
    // Help that was asked for is a success and is printed on stdout.
    QCOMPARE(help.exitCode, 0);
    for (const char* option : {"--pairs", "--run", "--dry-run", "--version"})
        QVERIFY2(help.out.contains(option), option);
    // Named by its name, not by the path it was started as.
    QCOMPARE(help.out.left(help.out.indexOf('\n')), QByteArray("Usage: brisano [options] [FILE...]"));
    const Outcome version = runProgram({u"--version"_s});
    QCOMPARE(version.exitCode, 0);
    // Just the name and two numbers are matched, so a new version does not break the test.
    QVERIFY(QRegularExpression(u"^brisano \\d+\\.\\d+"_s).match(QString::fromUtf8(version.out)).hasMatch());
}

namespace {

// Files with enough work in each that a signal lands long before the last
// one: the letters go back and forth ten times, then become "c".
class SlowRun
{
public:
    static constexpr int fileCount = 30;

    // The default of 4096 lines makes 256 KiB a file. A larger count makes each single file take
    // longer.
    explicit SlowRun(int lineCount = 4096)
    {
        // 62 letters and the line end make 64 bytes.
        const QByteArray line = QByteArray(62, 'a') + "\r\n";
        m_bytes = line.repeated(lineCount);
        Pairs pairs;
        QByteArray csv;
        // Each round turns a into b and back again, so after ten rounds the text is as before and
        // twenty replacements have been done on every letter.
        for (int i = 0; i < 10; ++i) {
            pairs.push_back({"a", "b"});
            pairs.push_back({"b", "a"});
            csv += "a,b\nb,a\n";
        }
        // The last pair leaves a mark: a finished file is all "c", and can thus be told from one
        // not yet reached.
        pairs.push_back({"a", "c"});
        csv += "a,c\n";
        // No pair reaches across a line end, so every line comes out the same.
        m_rewritten = expectedRewrite(line, pairs).repeated(lineCount);
        writeBytes(m_folder.path(u"ord.csv"_s), csv);
        m_arguments = QStringList{u"--run"_s, u"--pairs"_s, m_folder.path(u"ord.csv"_s)};
        for (int i = 0; i < fileCount; ++i) {
            writeBytes(path(i), m_bytes);
            m_arguments << path(i);
        }
    }

    // The number is padded to two digits, from fil00.txt to fil29.txt.
    QString path(int i) const { return m_folder.path(u"fil%1.txt"_s.arg(i, 2, 10, QChar(u'0'))); }
    const QStringList& arguments() const { return m_arguments; }
    const QByteArray& bytes() const { return m_bytes; }
    const QByteArray& rewritten() const { return m_rewritten; }
    const Folder& folder() const { return m_folder; }

    // Starts the program and waits until the first file is rewritten.
    void startAndWaitForTheFirstFile(QProcess& process) const
    {
        startProgram(process, m_arguments);
        // A failure here returns from this helper alone, so callers look at
        // QTest::currentTestFailed() before they go on.
        QVERIFY(process.waitForStarted());
        // Finished files are renamed into place in groups, at least every second.
        QTRY_VERIFY_WITH_TIMEOUT(readBytes(path(0)) == m_rewritten, 60000);
    }

    // How many files, from the first, hold the new content; the rest must
    // hold the old one: none half done.
    int rewrittenThenUntouched() const
    {
        // Relies on the files being rewritten in the order of the arguments, so that the finished
        // ones stand together at the front.
        int done = 0;
        while (done < fileCount && readBytes(path(done)) == m_rewritten)
            ++done;
        for (int i = done; i < fileCount; ++i) {
            // Anything but the old bytes gives -1, be it a half-written file or a finished one
            // that comes after an untouched one.
            if (readBytes(path(i)) != m_bytes)
                return -1;
        }
        return done;
    }

private:
    Folder m_folder;
    QStringList m_arguments;
    QByteArray m_bytes;
    QByteArray m_rewritten;
};

} // namespace

void ShellRunTest::interruptStopsAfterTheFileAtHand()
{
    const SlowRun slow;
    // Declared after slow and so destroyed before it: a child still running is ended before its
    // folder is removed.
    QProcess process;
    slow.startAndWaitForTheFirstFile(process);
    if (QTest::currentTestFailed())
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(120000));
    // The program has to catch the signal and exit by itself. Ended by SIGINT, it would count as a
    // crash here.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 130); // as the shell reports a program Ctrl+C ended

    const int done = slow.rewrittenThenUntouched();
    QVERIFY2(done >= 0, "a file was left half done");
    // If all files were done, the signal came too late and the test would have shown nothing.
    QVERIFY2(done < SlowRun::fileCount, "the run ended before the signal came");
    // The summary must agree with what is found on disk: with 4 files done it reads "4 files
    // rewritten, 26 left untouched".
    const QByteArray summary = QByteArray::number(done) + (done == 1 ? " file" : " files") + " rewritten, "
        + QByteArray::number(SlowRun::fileCount - done) + " left untouched\n";
    QCOMPARE(process.readAllStandardOutput(), summary);
    // Each file not reached gets its own line on stderr, so the number of lines equals the number
    // left untouched.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()).count(u"the run was stopped"_s),
             SlowRun::fileCount - done);
    // The files and the pair file; a temporary file left by the stopped run would make it more.
    QCOMPARE(slow.folder().names().size(), qsizetype(SlowRun::fileCount + 1));
}

void ShellRunTest::secondInterruptEndsAtOnce()
{
    // Files large enough that the file at hand outlasts the round trip of
    // the first signal's notice by far.
    const SlowRun slow(16 * 4096);
    QProcess process;
    slow.startAndWaitForTheFirstFile(process);
    if (QTest::currentTestFailed())
        return;
    const auto pid = static_cast<pid_t>(process.processId());
    ::kill(pid, SIGINT);
    // Two signals sent at once may arrive as one: the second goes once the
    // first has been taken.
    process.setReadChannel(QProcess::StandardError);
    // Collects stderr piece by piece, since the notice may arrive in several parts.
    // waitForReadyRead reports on the chosen read channel, which is why stderr was selected above.
    QByteArray err;
    const QDeadlineTimer deadline(60000);
    // Ends with a whole line, when the time is up, or when nothing more can come because the
    // program has ended.
    while (!err.contains('\n') && !deadline.hasExpired() && process.waitForReadyRead(int(deadline.remainingTime())))
        err += process.readAllStandardError();
    QVERIFY2(err.contains("stopping after the file at hand"), err.constData());
    ::kill(pid, SIGINT);
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The same code as after a single interrupt, and still by a normal exit rather than by the
    // signal.
    QCOMPARE(process.exitCode(), 130);
    // It did not wait for the file at hand: no summary, no list of the
    // files not reached. Every file still holds its old or its new content.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // Adds what came after the notice, so the check below covers all of stderr.
    err += process.readAllStandardError();
    QVERIFY2(!err.contains("the run was stopped"), err.constData());
    const int done = slow.rewrittenThenUntouched();
    QVERIFY2(done >= 0, "a file was left half done");
    // Guards against a run that was finished anyway, which would pass the other checks without
    // having been interrupted.
    QVERIFY2(done < SlowRun::fileCount, "the run ended before the signals came");
}

void ShellRunTest::closedOutputPipeDoesNotEndTheRun()
{
    // Every file is followed by a missing one, so the run has a line to
    // print all the way through.
    constexpr int fileCount = 2000;
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), "gammal,ny");
    QStringList arguments{u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s)};
    for (int i = 0; i < fileCount; ++i) {
        // The missing file after each page has a line on stderr, which here is the same closed
        // pipe as stdout.
        const QString path = folder.path(u"sida%1.html"_s.arg(i));
        writeBytes(path, "gammal sida\n");
        arguments << path << folder.path(u"saknas%1.html"_s.arg(i));
    }

    const int status = runIntoClosedPipe(arguments, shellEnvironment());
    // -1 means that the program could not be started or had to be killed for taking too long.
    QVERIFY(status != -1);

    // If SIGPIPE ended the program, the failure text names that signal.
    QVERIFY2(WIFEXITED(status), WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "did not end");
    // 1 for the missing files, as with an open pipe; output that cannot be written does not change
    // the code.
    QCOMPARE(WEXITSTATUS(status), 1);
    // Every page must be done, down to the last, which shows that the run went on after the first
    // failed write.
    for (int i = 0; i < fileCount; ++i)
        QCOMPARE(readBytes(folder.path(u"sida%1.html"_s.arg(i))), QByteArray("ny sida\n\r\n"));
    QCOMPARE(folder.names().size(), qsizetype(fileCount + 1));
}

void ShellRunTest::namesThatAreNotUtf8_data()
{
    // The locale decides how names are turned into text. The bytes have to survive both where E9
    // is invalid UTF-8 and where the locale has no encoding beyond ASCII.
    QTest::addColumn<QString>("locale");
    QTest::newRow("UTF-8 locale") << u"C.UTF-8"_s;
    QTest::newRow("C locale") << u"C"_s;
}

void ShellRunTest::namesThatAreNotUtf8()
{
    QFETCH(QString, locale);
    // "café.html" and "ordlista é.csv" as Latin-1 names, from an old site.
    Folder folder;
    // The name is put together as bytes, since E9 alone could not pass through a QString and
    // encodeName unchanged.
    const QByteArray target = QFile::encodeName(folder.path(QString())) + "caf\xE9.html";
    const QByteArray pairFile = QFile::encodeName(folder.path(QString())) + "ordlista \xE9.csv";
    // The folder goes with the test, and Qt cannot name these files.
    const auto removeByBytes = qScopeGuard([&] {
        ::unlink(target.constData());
        ::unlink(pairFile.constData());
    });
    for (const auto& [path, bytes] : {std::pair{target, QByteArray("gammal sida\n")},
                                      std::pair{pairFile, QByteArray("gammal,ny\n")}}) {
        // O_EXCL makes the call fail if the name is already there, so the test surely starts from
        // a file of its own.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
    QProcessEnvironment environment = shellEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables, so the locale of whoever runs the tests
    // has no say.
    environment.insert(u"LC_ALL"_s, locale);
    environment.insert(u"LANG"_s, locale);
    // The shell hands the bytes over as they are; QProcess could only pass
    // text.
    QProcess process;
    process.setProcessEnvironment(environment);
    // $0 is the program and $1 the folder, both handed over as arguments so that the script needs
    // no quoting of its own. printf writes \351, octal for E9, into both names. exec replaces the
    // shell, so the exit code is the program's.
    process.start(u"/bin/sh"_s, {u"-c"_s,
                                 u"exec \"$0\" --run --pairs=\"$(printf '%sordlista \\351.csv' \"$1\")\" "
                                 u"\"$(printf '%scaf\\351.html' \"$1\")\""_s,
                                 QStringLiteral(BRISANO_PROGRAM), folder.path(QString())});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QCOMPARE(process.readAllStandardOutput(), QByteArray("1 file rewritten, 0 left untouched\n"));
    // Opened by its bytes; readBytes takes a QString and could not name this file.
    std::ifstream rewritten(target.constData(), std::ios::binary);
    QVERIFY(rewritten);
    const std::string content{std::istreambuf_iterator<char>(rewritten), std::istreambuf_iterator<char>()};
    QCOMPARE(QByteArray::fromStdString(content), QByteArray("ny sida\n\r\n"));
}

void ShellRunTest::pairFileThatIsNoTextFileIsRefused_data()
{
    // Either a path used as it stands, such as /dev/zero, or a word for something the test makes
    // first.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("messagePart");
    // Reading this to its end would not finish, so it has to be refused by its kind and not by its
    // content.
    QTest::newRow("endless device") << u"/dev/zero"_s << u"not a regular file"_s;
    // An ordinary open for reading would wait here for a writer that does not come.
    QTest::newRow("named pipe with no writer") << u"pipe"_s << u"not a regular file"_s;
    QTest::newRow("file above 64 MiB") << u"large"_s << u"larger than"_s;
}

void ShellRunTest::pairFileThatIsNoTextFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, messagePart);
    Folder folder;
    QString pairFile = kind;
    if (kind == u"pipe"_s) {
        pairFile = folder.path(u"ord.csv"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(pairFile).constData(), 0600), 0);
    } else if (kind == u"large"_s) {
        // One byte past 64 MiB; read, its holes would be NUL bytes.
        pairFile = folder.path(u"ord.csv"_s);
        QFile file(pairFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 67,108,865 bytes. Resizing sets the length without writing any data, so the test stays
        // quick.
        QVERIFY(file.resize((qint64(64) << 20) + 1));
    }
    writeBytes(folder.path(u"a.txt"_s), "a\n");

    const Outcome outcome = runProgram({u"--run"_s, u"--pairs"_s, pairFile, folder.path(u"a.txt"_s)});

    // A program that hangs on the device or the pipe is given up by runProgramIn after its time
    // limit, and shows here as -1.
    QCOMPARE(outcome.exitCode, 2);
    QVERIFY2(outcome.err.startsWith((pairFile + u": "_s).toUtf8()), outcome.err.constData());
    QVERIFY2(outcome.err.contains(messagePart.toUtf8()), outcome.err.constData());
    QCOMPARE(readBytes(folder.path(u"a.txt"_s)), QByteArray("a\n"));
}

void ShellRunTest::encodingFailureNamesThePair()
{
    // "ł" has no place in Windows-1252, which a file that is not UTF-8 is
    // read as; the other pairs have.
    Folder folder;
    // Three pairs: "gammal" to "ny", "ny" to "ł", "café" to "kafé". Neither target holds "ny" from
    // the start; the second pair matches what the first one puts in.
    writeBytes(folder.path(u"ord.csv"_s), "gammal,ny\nny,\xC5\x82\ncaf\xC3\xA9,kaf\xC3\xA9\n");
    // E9 before the line end is not UTF-8, which makes this the file where "ł" cannot be written.
    const QByteArray latin1 = "gammal caf\xE9\r\n";
    writeBytes(folder.path(u"latin1.html"_s), latin1);
    writeBytes(folder.path(u"utf8.html"_s), "gammal\n");

    const Outcome outcome = runProgram({u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s),
                                        folder.path(u"latin1.html"_s), folder.path(u"utf8.html"_s)});

    QCOMPARE(outcome.exitCode, 1);
    // The first pair could have been written, but a file is rewritten as a whole or not at all.
    QCOMPARE(readBytes(folder.path(u"latin1.html"_s)), latin1);
    // "ł" is no trouble in the UTF-8 file, and the failure of the file before it does not stop the
    // run.
    QCOMPARE(readBytes(folder.path(u"utf8.html"_s)), QByteArray("\xC5\x82\n\r\n"));
    const QStringList errLines = outcome.errLines();
    QCOMPARE(errLines.size(), 1);
    // The pair is named by its number and by both its texts, so it can be found in the pair file.
    QVERIFY2(errLines[0].startsWith(folder.path(u"latin1.html"_s) + u": pair 2 (\"ny\" -> \"ł\")"_s),
             qPrintable(errLines[0]));
    QVERIFY2(errLines[0].contains(u"Windows-1252"_s), qPrintable(errLines[0]));
}

void ShellRunTest::filesThatCannotBeUndoneAreNamedAndCounted()
{
    // A state folder that cannot be made: a file stands where it would go.
    Folder folder;
    writeBytes(folder.path(u"tillstånd"_s), "");
    QProcessEnvironment environment = shellEnvironment();
    // Replaces the state folder that shellEnvironment set, for this run alone.
    environment.insert(u"XDG_STATE_HOME"_s, folder.path(u"tillstånd"_s));
    writeBytes(folder.path(u"ord.csv"_s), "gammal,ny");
    const QStringList files{folder.path(u"a.txt"_s), folder.path(u"b.txt"_s)};
    for (const QString& file : files)
        writeBytes(file, "gammal\n");

    const Outcome outcome =
        runProgram(QStringList{u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s)} + files, environment);

    // The files were rewritten as asked; that they cannot be undone is told but does not change
    // the exit code.
    QCOMPARE(outcome.exitCode, 0);
    for (const QString& file : files)
        QCOMPARE(readBytes(file), QByteArray("ny\n\r\n"));
    QCOMPARE(outcome.out, QByteArray("2 files rewritten (2 cannot be undone), 0 left untouched\n"));
    QStringList errLines = outcome.errLines();
    // One line with the reason and one for each file.
    QCOMPARE(errLines.size(), files.size() + 1);
    // Why comes first, once, with the system's word for it; then each file.
    const QString why = errLines.takeFirst();
    QVERIFY2(why.contains(u"cannot be undone: the state folder cannot be written"_s), qPrintable(why));
    // ENOTDIR is what the system answers when a path leads through something that is not a folder.
    QVERIFY2(why.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))), qPrintable(why));
    QStringList named;
    // Takes what stands before the first ": ", which is the file's name.
    for (const QString& line : errLines)
        named << line.section(u": "_s, 0, 0);
    // Sorted before comparing, so the order of these lines is left open; files is in sorted order
    // already.
    named.sort();
    QCOMPARE(named, files);
}

void ShellRunTest::undoPutsBackTheLastRealRunOnce()
{
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), "gammal,ny");
    writeBytes(folder.path(u"a.txt"_s), "gammal\n");
    writeBytes(folder.path(u"b.txt"_s), "gammal gammal");
    const QStringList files{folder.path(u"a.txt"_s), folder.path(u"b.txt"_s)};
    // Uses the default environment, like the calls below, so that --undo looks in the state folder
    // this run wrote to.
    QCOMPARE(runProgram(QStringList{u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s)} + files).exitCode, 0);
    // A dry run after it leaves that run's undo alone.
    QCOMPARE(runProgram(QStringList{u"--run"_s, u"--dry-run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s)} + files)
                 .exitCode,
             0);
    // Changed after the run, so putting the old content back would destroy newer work.
    writeBytes(folder.path(u"b.txt"_s), "sparat efteråt");

    const Outcome undo = runProgram({u"--undo"_s});
    // 1 because b.txt was left as it was, the same rule as for files that a run leaves untouched.
    QCOMPARE(undo.exitCode, 1);
    QCOMPARE(readBytes(folder.path(u"a.txt"_s)), QByteArray("gammal\n"));
    QCOMPARE(readBytes(folder.path(u"b.txt"_s)), QByteArray("sparat efteråt"));
    // The extra brackets keep the commas inside the braces from being read as further arguments of
    // the macro.
    QCOMPARE(undo.outLines(), (QStringList{files[0] + u": restored"_s, u"1 file restored, 1 left as it was"_s}));
    QCOMPARE(undo.errLines(), QStringList{files[1] + u": changed since the run"_s});

    // The first undo used up the record of the run, although one of its files was not restored.
    const Outcome again = runProgram({u"--undo"_s});
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.errLines(), QStringList{u"brisano: there is no run to undo"_s});
    // The second undo must not touch the file that the first one put back.
    QCOMPARE(readBytes(folder.path(u"a.txt"_s)), QByteArray("gammal\n"));
}

// QProcess and QTest::qWait work with an application object, and this one is made without any GUI.
QTEST_GUILESS_MAIN(ShellRunTest)
#include "tst_shellrun.moc"
