// The built program run from the shell, with no display: what it does to
// real files, what it prints and how it exits. The expected files come from a
// plain reference written here, not from the program's core.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Pairs = std::vector<std::pair<QByteArray, QByteArray>>;

// Lines end at CR LF or a lone CR (a lone LF is an ordinary character); the
// lines are joined with CR LF.
QByteArray joinedLines(const QByteArray& bytes)
{
    QByteArray text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        if (i + 1 < bytes.size())
            text += "\r\n";
    }
    return text;
}

// Replaces every occurrence from left to right; what was put in is not
// searched again.
qsizetype replaceEvery(QByteArray& text, const QByteArray& word, const QByteArray& replacement)
{
    QByteArray result;
    qsizetype count = 0;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(word, from); at >= 0; at = text.indexOf(word, from)) {
        result += text.mid(from, at - from);
        result += replacement;
        from = at + word.size();
        ++count;
    }
    result += text.mid(from);
    text = result;
    return count;
}

QByteArray expectedRewrite(const QByteArray& bytes, const Pairs& pairs)
{
    QByteArray text = joinedLines(bytes);
    for (const auto& [word, replacement] : pairs)
        replaceEvery(text, word, replacement);
    return text + "\r\n";
}

// "pair 1 x3, pair 3 x1": only the pairs that replace, numbered from 1.
QByteArray expectedCounts(const QByteArray& bytes, const Pairs& pairs)
{
    QByteArray text = joinedLines(bytes);
    QByteArray counts;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const qsizetype count = replaceEvery(text, pairs[i].first, pairs[i].second);
        if (count == 0)
            continue;
        counts += counts.isEmpty() ? "" : ", ";
        counts += "pair " + QByteArray::number(qulonglong(i + 1)) + " x" + QByteArray::number(count);
    }
    return counts;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

struct Outcome
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QStringList errLines() const { return QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts); }
    QStringList outLines() const { return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts); }
};

// The program as a shell would start it, with no display of any kind.
void startProgram(QProcess& process, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"XAUTHORITY"_s})
        environment.remove(name);
    // What a run keeps for undo goes to a state folder of the test's own.
    static const QTemporaryDir state;
    environment.insert(u"XDG_STATE_HOME"_s, state.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BRISANO_PROGRAM), arguments);
}

Outcome runProgram(const QStringList& arguments)
{
    QProcess process;
    startProgram(process, arguments);
    Outcome outcome;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

// A pair file as a spreadsheet writes it, and the pairs it holds.
const QByteArray pairCsv = "\xEF\xBB\xBF"
                           "www.gammal.se,www.ny.se\r\n"
                           "\"Hej, världen\",\"Hej, \"\"alla\"\"\"\r\n"
                           "\r\n"
                           "ny,nyare\r\n"
                           "\"rad\r\nbrytning\",ett\n";
const Pairs pairList{{"www.gammal.se", "www.ny.se"},
                     {"Hej, världen", "Hej, \"alla\""},
                     {"ny", "nyare"},
                     {"rad\r\nbrytning", "ett"}};

struct TargetFile
{
    QString name;
    QByteArray bytes;
};

const std::vector<TargetFile> textFiles{
    {u"index.html"_s, "<a href=\"http://www.gammal.se/\">www.gammal.se</a>\nHej, världen\n"},
    {u"räksmörgås.txt"_s, "rad\r\nbrytning\rrad\nbrytning\r\nnytt år"},
    {u"tom.txt"_s, ""},
    {u"orörd.txt"_s, "inget här\r\n\r\n"},
};

class Folder
{
public:
    Folder() { QDir(m_dir.path()).mkdir(u"målfiler"_s); }
    QString path(const QString& name) const { return m_dir.path() + u"/målfiler/"_s + name; }
    QStringList names() const { return QDir(m_dir.path() + u"/målfiler"_s).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir m_dir;
};

} // namespace

class ShellRunTest : public QObject
{
    Q_OBJECT

private slots:
    void rewritesLikeTheReferenceAndReportsRefusedFiles();
    void exitsZeroWhenEveryFileIsRewritten();
    void fileNamedTwiceIsRewrittenOnce();
    void dryRunCountsAndChangesNothing();
    void badPairFileTouchesNothing_data();
    void badPairFileTouchesNothing();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void interruptStopsAfterTheFileAtHand();
    void undoPutsBackTheLastRealRunOnce();
};

void ShellRunTest::rewritesLikeTheReferenceAndReportsRefusedFiles()
{
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), pairCsv);
    QStringList arguments{u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s)};
    for (const TargetFile& file : textFiles) {
        writeBytes(folder.path(file.name), file.bytes);
        arguments << folder.path(file.name);
    }
    const QByteArray readOnlyBytes = "www.gammal.se\r\n";
    writeBytes(folder.path(u"skrivskyddad.txt"_s), readOnlyBytes);
    QVERIFY(QFile::setPermissions(folder.path(u"skrivskyddad.txt"_s), QFile::ReadOwner | QFile::ReadGroup));
    const QByteArray binaryBytes("www.gammal.se\0bild", 18);
    writeBytes(folder.path(u"bild.bin"_s), binaryBytes);
    const QStringList refused{folder.path(u"skrivskyddad.txt"_s), folder.path(u"saknas.txt"_s),
                              folder.path(u"bild.bin"_s)};
    arguments << refused;

    const Outcome outcome = runProgram(arguments);

    QCOMPARE(outcome.exitCode, 1);
    for (const TargetFile& file : textFiles)
        QCOMPARE(readBytes(folder.path(file.name)), expectedRewrite(file.bytes, pairList));
    QCOMPARE(readBytes(folder.path(u"skrivskyddad.txt"_s)), readOnlyBytes);
    QCOMPARE(readBytes(folder.path(u"bild.bin"_s)), binaryBytes);
    QVERIFY(!QFile::exists(folder.path(u"saknas.txt"_s)));

    const QStringList errLines = outcome.errLines();
    QCOMPARE(errLines.size(), refused.size());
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
    writeBytes(folder.path(u"ord.csv"_s), "a,b");
    writeBytes(folder.path(u"x.txt"_s), "aaa\n");
    const Outcome outcome =
        runProgram({u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s), folder.path(u"x.txt"_s)});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.out, QByteArray("1 files rewritten, 0 left untouched\n"));
    QCOMPARE(readBytes(folder.path(u"x.txt"_s)), QByteArray("bbb\n\r\n"));
}

void ShellRunTest::fileNamedTwiceIsRewrittenOnce()
{
    // The second name is neither rewritten again nor a failure; the line says
    // which file it is.
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), "&,& Fritid");
    writeBytes(folder.path(u"x.txt"_s), "Bad & Sport");
    const QString again = folder.path(u"../målfiler/./x.txt"_s);
    const Outcome outcome =
        runProgram({u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s), folder.path(u"x.txt"_s), again});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.err, QByteArray());
    const QStringList outLines = outcome.outLines();
    QCOMPARE(outLines.size(), 2);
    QCOMPARE(outLines[0], again + u": same file as "_s + folder.path(u"x.txt"_s));
    QVERIFY2(outLines[1].startsWith(u"1 file"_s) && outLines[1].endsWith(u", 0 left untouched"_s),
             outcome.out.constData());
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
    arguments << folder.path(u"saknas.txt"_s);

    const Outcome outcome = runProgram(arguments);

    QCOMPARE(outcome.exitCode, 1);
    QStringList expected;
    for (const TargetFile& file : textFiles) {
        QCOMPARE(readBytes(folder.path(file.name)), file.bytes);
        const QByteArray counts = expectedCounts(file.bytes, pairList);
        if (!counts.isEmpty())
            expected << folder.path(file.name) + u": "_s + QString::fromUtf8(counts);
    }
    QCOMPARE(expected.size(), 2); // the reference must see matches for this to mean much
    QStringList outLines = outcome.outLines();
    QCOMPARE(outLines.size(), expected.size() + 2);
    QCOMPARE(outLines.takeLast(), u"4 files would be rewritten, 1 would be left untouched"_s);
    QVERIFY2(outLines.takeLast().startsWith(folder.path(u"saknas.txt"_s) + u": "_s), outcome.out.constData());
    QCOMPARE(outLines, expected);
    QVERIFY(!QFile::exists(folder.path(u"saknas.txt"_s)));
    QCOMPARE(folder.names().size(), qsizetype(textFiles.size() + 1));
}

void ShellRunTest::badPairFileTouchesNothing_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("place");

    QTest::newRow("one field on line 3") << QByteArray("a,b\n\nc\n") << u":3: "_s;
    QTest::newRow("quote never closed") << QByteArray("a,b\r\nc,\"d\r\n") << u":2: "_s;
    QTest::newRow("not UTF-8") << QByteArray("a,b\n\xE5,x\n") << u":2: "_s;
    QTest::newRow("empty text to find") << QByteArray(",b\n") << u":1: "_s;
}

void ShellRunTest::badPairFileTouchesNothing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, place);
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), csv);
    writeBytes(folder.path(u"a.txt"_s), "a\n");
    for (const bool window : {false, true}) {
        QStringList arguments{u"--pairs"_s, folder.path(u"ord.csv"_s), folder.path(u"a.txt"_s)};
        if (!window)
            arguments.prepend(u"--run"_s);
        const Outcome outcome = runProgram(arguments);
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY2(outcome.err.startsWith((folder.path(u"ord.csv"_s) + place).toUtf8()), outcome.err.constData());
        QCOMPARE(readBytes(folder.path(u"a.txt"_s)), QByteArray("a\n"));
    }
    const Outcome missing = runProgram({u"--run"_s, u"--pairs"_s, folder.path(u"saknas.csv"_s), folder.path(u"a.txt"_s)});
    QCOMPARE(missing.exitCode, 2);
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
    QVERIFY(outcome.err.contains("--help"));
    QCOMPARE(outcome.out, QByteArray());
}

void ShellRunTest::helpAndVersion()
{
    const Outcome help = runProgram({u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    for (const char* option : {"--pairs", "--run", "--dry-run", "--version"})
        QVERIFY2(help.out.contains(option), option);
    QVERIFY(help.out.contains("brisano"));
    const Outcome version = runProgram({u"--version"_s});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(QRegularExpression(u"^brisano \\d+\\.\\d+"_s).match(QString::fromUtf8(version.out)).hasMatch());
}

void ShellRunTest::interruptStopsAfterTheFileAtHand()
{
    // Enough work in every file that the signal lands long before the last
    // one: the letters go back and forth ten times, then become "c".
    constexpr int fileCount = 30;
    constexpr int lineCount = 4096;
    const QByteArray line = QByteArray(62, 'a') + "\r\n";
    const QByteArray bytes = line.repeated(lineCount);
    Pairs pairs;
    QByteArray csv;
    for (int i = 0; i < 10; ++i) {
        pairs.push_back({"a", "b"});
        pairs.push_back({"b", "a"});
        csv += "a,b\nb,a\n";
    }
    pairs.push_back({"a", "c"});
    csv += "a,c\n";
    // No pair reaches across a line end, so every line comes out the same.
    const QByteArray rewritten = expectedRewrite(line, pairs).repeated(lineCount);
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), csv);
    QStringList arguments{u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s)};
    for (int i = 0; i < fileCount; ++i) {
        const QString path = folder.path(u"fil%1.txt"_s.arg(i, 2, 10, QChar(u'0')));
        writeBytes(path, bytes);
        arguments << path;
    }

    QProcess process;
    startProgram(process, arguments);
    QVERIFY(process.waitForStarted());
    // Finished files are renamed into place in groups, at least every second.
    QTRY_VERIFY_WITH_TIMEOUT(readBytes(folder.path(u"fil00.txt"_s)) == rewritten, 60000);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);

    // A run of rewritten files, then the untouched rest; none half done.
    int done = 0;
    while (done < fileCount && readBytes(folder.path(u"fil%1.txt"_s.arg(done, 2, 10, QChar(u'0')))) == rewritten)
        ++done;
    QVERIFY2(done < fileCount, "the run ended before the signal came");
    for (int i = done; i < fileCount; ++i)
        QCOMPARE(readBytes(folder.path(u"fil%1.txt"_s.arg(i, 2, 10, QChar(u'0')))), bytes);
    const QByteArray summary = QByteArray::number(done) + " files rewritten, " +
                               QByteArray::number(fileCount - done) + " left untouched\n";
    QCOMPARE(process.readAllStandardOutput(), summary);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()).count(u"the run was stopped"_s), fileCount - done);
    QCOMPARE(folder.names().size(), qsizetype(fileCount + 1));
}

void ShellRunTest::undoPutsBackTheLastRealRunOnce()
{
    Folder folder;
    writeBytes(folder.path(u"ord.csv"_s), "gammal,ny");
    writeBytes(folder.path(u"a.txt"_s), "gammal\n");
    writeBytes(folder.path(u"b.txt"_s), "gammal gammal");
    const QStringList files{folder.path(u"a.txt"_s), folder.path(u"b.txt"_s)};
    QCOMPARE(runProgram(QStringList{u"--run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s)} + files).exitCode, 0);
    // A dry run after it leaves that run's undo alone.
    QCOMPARE(runProgram(QStringList{u"--run"_s, u"--dry-run"_s, u"--pairs"_s, folder.path(u"ord.csv"_s)} + files)
                 .exitCode,
             0);
    writeBytes(folder.path(u"b.txt"_s), "sparat efteråt");

    const Outcome undo = runProgram({u"--undo"_s});
    QCOMPARE(undo.exitCode, 1);
    QCOMPARE(readBytes(folder.path(u"a.txt"_s)), QByteArray("gammal\n"));
    QCOMPARE(readBytes(folder.path(u"b.txt"_s)), QByteArray("sparat efteråt"));
    QCOMPARE(undo.outLines(), (QStringList{files[0] + u": restored"_s, u"1 file restored, 1 left as it was"_s}));
    QCOMPARE(undo.errLines(), QStringList{files[1] + u": changed since the run"_s});

    const Outcome again = runProgram({u"--undo"_s});
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.errLines(), QStringList{u"brisano: there is no run to undo"_s});
    QCOMPARE(readBytes(folder.path(u"a.txt"_s)), QByteArray("gammal\n"));
}

QTEST_GUILESS_MAIN(ShellRunTest)
#include "tst_shellrun.moc"
