// The dry run's diff, from the built program: applied with `patch -p0` (and
// `git apply`, where git is at hand) in a copy of the folder, it must give
// every file exactly the bytes a real run writes in another copy.
#include "ShellProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

Outcome runIn(const QString& folder, const QString& program, const QStringList& arguments,
              const QByteArray& input = {})
{
    // The environment is spelled out because input comes after it in the parameter list and a
    // default cannot be skipped.
    return runProgramIn(folder, program, arguments, shellEnvironment(), input);
}

Outcome brisano(const QString& folder, const QStringList& arguments)
{
    // BRISANO_PROGRAM is a macro from the build that expands to a string literal, the path of the
    // program under test.
    return runIn(folder, QStringLiteral(BRISANO_PROGRAM), arguments);
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure. The result is returned, not checked here, so that a QVERIFY
    // at the call ends the test itself.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The pairs, as a CSV file holds them: one word spans a line end, one
// replacement adds a line, one word is not ASCII (Windows-1252 files hold it
// in their own bytes).
const QByteArray pairCsv = "ny,nyare\r\n"
                           "\"rad\r\nbrytning\",ett\r\n"
                           "LÄGG,\"första\r\nandra\"\r\n"
                           "värld,jord\r\n";

// One input file: its name as UTF-8 bytes, which the diff's headers are compared with, and its
// content.
struct Case
{
    const char* name;
    QByteArray bytes;
};

// A few megabytes, streamed by the run and longer than a diff's window, with
// changes all along; one Windows-1252 byte near its end sends the run
// through it a second time.
QByteArray bigFile()
{
    QByteArray bytes;
    // 5 << 20 is 5,242,880 bytes; the loop ends with the first line that reaches it.
    for (int line = 0; bytes.size() < (5 << 20); ++line) {
        bytes += "rad " + QByteArray::number(line);
        if (line % 997 == 0)
            bytes += " ny";
        if (line % 4001 == 0)
            bytes += "\rensam CR";
        bytes += line % 3 == 0 ? "\n" : "\r\n";
    }
    // E4 followed by "r" is not valid UTF-8. "sista" has no line end, so the last line changes
    // too.
    bytes += "k\xe4r v\xe4rld, ny\r\nsista";
    return bytes;
}

std::vector<Case> cases()
{
    return {
        {"utf8-crlf.txt", "Hej världen\r\nen ny rad\r\nsist\r\n"},
        {"lf.txt", "ett ny\ntvå\ntre\n"},
        {"ensam-cr.txt", "ett\rny\rtre"},
        {"inget-radslut.txt", "ny här\r\nslut utan radslut"},
        {"windows-1252.txt", "k\xe4ra v\xe4rld\r\nny\r\n"},
        {"spänner.txt", "före rad\r\nbrytning efter\r\nmer\r\n"},
        {"lägger-till.txt", "a\r\nb\r\nc\r\nx LÄGG y\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj ny\r\n"},
        {"ingen-träff-crlf.txt", "inget här\r\n\r\n"},
        {"ingen-träff-lf.txt", "bara lf\nrader\n"},
        {"tom.txt", ""},
        {"mellan slag.txt", "ny\r\n"},
        {"stor.txt", bigFile()},
    };
}

void copyFolder(const QString& from, const QString& to)
{
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        // stat and chmod take the name as the file system's bytes, so it is encoded here;
        // writeBytes and readBytes take the QString.
        const QByteArray source = QFile::encodeName(from + u'/' + name);
        const QByteArray target = QFile::encodeName(to + u'/' + name);
        struct stat info{};
        QVERIFY(::stat(source.constData(), &info) == 0);
        QVERIFY(writeBytes(to + u'/' + name, readBytes(from + u'/' + name)));
        // The mode is set after the content: a file already made read-only could not be opened for
        // writing. The mask drops the file type bits and keeps the permissions. Without this step
        // the read-only file would be writable in the copies, and the real run would not refuse
        // it.
        QVERIFY(::chmod(target.constData(), info.st_mode & 07777) == 0);
    }
}

} // namespace

class ShellDiffTest : public QObject
{
    Q_OBJECT

private slots:
    void diffAppliedGivesWhatTheRunWrites();
    void colourOnlyWhenAsked_data();
    void colourOnlyWhenAsked();
    void usageErrors_data();
    void usageErrors();
};

void ShellDiffTest::diffAppliedGivesWhatTheRunWrites()
{
    QTemporaryDir original;
    QTemporaryDir patched;
    QTemporaryDir gitApplied;
    QTemporaryDir rewritten;
    QTemporaryDir pairFolder;
    // The pair file lies outside the compared folders and is named by its full path, so one
    // argument list works from each of them.
    const QString pairs = pairFolder.path() + u"/ord.csv"_s;
    QVERIFY(writeBytes(pairs, pairCsv));

    QStringList names;
    for (const Case& file : cases()) {
        names << QString::fromUtf8(file.name);
        QVERIFY(writeBytes(original.path() + u'/' + names.back(), file.bytes));
    }
    // Refused: named on stderr, left out of the diff.
    names << u"skrivskyddad.txt"_s;
    QVERIFY(writeBytes(original.path() + u"/skrivskyddad.txt"_s, "ny\r\n"));
    // Read permission alone, which is what makes the program refuse the file.
    QVERIFY(QFile::setPermissions(original.path() + u"/skrivskyddad.txt"_s, QFile::ReadOwner | QFile::ReadGroup));
    // All copies are taken before the first run, so the three start from the same bytes and modes.
    for (const QTemporaryDir* copy : {&patched, &gitApplied, &rewritten})
        copyFolder(original.path(), copy->path());

    const QStringList run{u"--run"_s, u"--pairs"_s, pairs};
    // Both dry runs work in the original folder and the real one in a copy. File names are
    // relative, so the diff's names fit any of the folders.
    const Outcome dryRun = brisano(original.path(), run + QStringList{u"--dry-run"_s} + names);
    const Outcome diff = brisano(original.path(), run + QStringList{u"--dry-run"_s, u"--diff"_s} + names);
    const Outcome real = brisano(rewritten.path(), run + names);

    // The read-only file is left untouched, which makes the exit code 1 in dry and real runs
    // alike.
    QCOMPARE(dryRun.exitCode, 1);
    QCOMPARE(diff.exitCode, dryRun.exitCode);
    QVERIFY2(real.exitCode == 1, real.out + real.err);
    QVERIFY2(diff.err.contains("skrivskyddad.txt: read-only"), diff.err.constData());
    QVERIFY(!diff.out.contains("skrivskyddad.txt"));
    for (const Case& file : cases())
        QCOMPARE(readBytes(original.path() + u'/' + QString::fromUtf8(file.name)), file.bytes);

    // Exactly the files the run changes are in the diff, once each.
    QByteArrayList changed;
    for (const Case& file : cases()) {
        const QString name = QString::fromUtf8(file.name);
        // The case table holds the old bytes, so a difference here means that the real run changed
        // the file.
        if (readBytes(rewritten.path() + u'/' + name) != file.bytes)
            changed << QByteArray(file.name);
    }
    // Two files without a match: the first already ends in CR LF and stays as it is, while the
    // second ends in a lone LF, gets a closing CR LF and so changes.
    QVERIFY(!changed.contains("ingen-träff-crlf.txt"));
    QVERIFY(changed.contains("ingen-träff-lf.txt"));
    QByteArrayList named;
    for (const QByteArray& line : diff.out.split('\n')) {
        // The name follows the four characters "+++ ". A tab may close it, as in "+++ mellan
        // slag.txt" plus tab, and is cut off before comparing.
        if (line.startsWith("+++ "))
            named << line.mid(4).chopped(line.endsWith('\t') ? 1 : 0);
    }
    // Lists are compared, not sets: the diff must also keep the order in which the files were
    // named.
    QCOMPARE(named, changed);

    // With -p0 names are used as they stand, --batch keeps patch from asking questions, and the
    // last option keeps it from leaving backup files.
    const Outcome patch = runIn(patched.path(), u"patch"_s, {u"-p0"_s, u"--batch"_s, u"--no-backup-if-mismatch"_s},
                                diff.out);
    QVERIFY2(patch.exitCode == 0, (patch.out + patch.err).constData());
    // names includes the read-only file, which must be the same in both folders because neither
    // side touched it.
    for (const QString& name : names)
        QVERIFY2(readBytes(patched.path() + u'/' + name) == readBytes(rewritten.path() + u'/' + name),
                 qPrintable(name));

    // Without git the test ends here as passed; patch has no such way out.
    if (QStandardPaths::findExecutable(u"git"_s).isEmpty())
        return;
    const Outcome apply = runIn(gitApplied.path(), u"git"_s, {u"apply"_s, u"-p0"_s, u"-"_s}, diff.out);
    QVERIFY2(apply.exitCode == 0, apply.err.constData());
    for (const QString& name : names)
        QVERIFY2(readBytes(gitApplied.path() + u'/' + name) == readBytes(rewritten.path() + u'/' + name),
                 qPrintable(name));
}

void ShellDiffTest::colourOnlyWhenAsked_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<bool>("coloured");
    QTest::newRow("always") << QStringList{u"--color=always"_s} << true;
    QTest::newRow("alone, as always") << QStringList{u"--color"_s} << true;
    QTest::newRow("never") << QStringList{u"--color=never"_s} << false;
    // runProgramIn reads stdout through a pipe, so "auto" finds no terminal and leaves the colours
    // out.
    QTest::newRow("auto, into a pipe") << QStringList{u"--color=auto"_s} << false;
    QTest::newRow("not asked, into a pipe") << QStringList{} << false;
}

void ShellDiffTest::colourOnlyWhenAsked()
{
    QFETCH(QStringList, option);
    QFETCH(bool, coloured);
    QTemporaryDir folder;
    QVERIFY(writeBytes(folder.path() + u"/ord.csv"_s, pairCsv));
    QVERIFY(writeBytes(folder.path() + u"/a.txt"_s, "ett\r\nny\r\n"));

    const Outcome outcome = brisano(
        folder.path(), QStringList{u"--run"_s, u"--dry-run"_s, u"--diff"_s, u"--pairs"_s, u"ord.csv"_s} + option
            + QStringList{u"a.txt"_s});

    // Finding changes is no failure, unlike diff(1), which exits with 1 when files differ.
    QCOMPARE(outcome.exitCode, 0);
    // Diff lines end at LF, so the CR of each CR LF stays as the last character of its line.
    const QByteArray plain = "--- a.txt\n+++ a.txt\n@@ -1,2 +1,2 @@\n ett\r\n-ny\r\n+nyare\r\n";
    // Bold headers, a cyan hunk line, red for removed and green for added. The reset comes after
    // the CR but before the LF, and the unchanged line carries no codes.
    const QByteArray inColour = "\x1b[1m--- a.txt\x1b[m\n\x1b[1m+++ a.txt\x1b[m\n\x1b[36m@@ -1,2 +1,2 @@\x1b[m\n"
                                " ett\r\n\x1b[31m-ny\r\x1b[m\n\x1b[32m+nyare\r\x1b[m\n";
    QCOMPARE(outcome.out, coloured ? inColour : plain);
}

void ShellDiffTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("diff without a dry run") << QStringList{u"--run"_s, u"--pairs"_s, u"p.csv"_s, u"--diff"_s, u"a"_s};
    QTest::newRow("colour without diff")
        << QStringList{u"--run"_s, u"--dry-run"_s, u"--pairs"_s, u"p.csv"_s, u"--color=always"_s, u"a"_s};
    QTest::newRow("unknown colour") << QStringList{u"--run"_s, u"--dry-run"_s, u"--diff"_s, u"--pairs"_s,
                                                   u"p.csv"_s, u"--color=ibland"_s, u"a"_s};
}

void ShellDiffTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    const Outcome outcome = brisano(folder.path(), arguments);
    // 2 stands for a command line that is refused, apart from the 1 for files left untouched.
    QCOMPARE(outcome.exitCode, 2);
    QCOMPARE(outcome.out, QByteArray());
}

// Makes an application object without a GUI, so the test itself needs no display either.
QTEST_GUILESS_MAIN(ShellDiffTest)
#include "tst_shelldiff.moc"
