/*
 * Turns the results of a replacement run into Swedish sentences for the user: two count lines and
 * one reason for each row report.
 */
#include "RunFailureText.h"

#include "core/RowReport.h"

using namespace Qt::StringLiterals;

namespace RunFailureText {

QString countLine(int count)
{
    // Only 1 takes the singular; 0 would read "0 filer kunde inte ändras."
    return count == 1 ? u"1 fil kunde inte ändras."_s : u"%1 filer kunde inte ändras."_s.arg(count);
}

QString notReachedLine(int count)
{
    return count == 1 ? u"Avbruten: 1 fil återstod."_s : u"Avbruten: %1 filer återstod."_s.arg(count);
}

QString reason(const brisano::RowReport& report)
{
    const QString error = QString::fromStdString(report.error);
    const auto withError = [&error](const QString& text) {
        // With the error "Permission denied" an unreadable file gives "Filen kan inte läsas:
        // Permission denied", without an added full stop; with no error text it gives "Filen kan
        // inte läsas."
        return error.isEmpty() ? text + u'.' : text + u": "_s + error;
    };
    switch (report.outcome) {
    case brisano::RowOutcome::Rewritten:
    case brisano::RowOutcome::RewrittenNoMatch:
        // An empty string means the row did not fail, even when nothing in it matched.
        return {};
    case brisano::RowOutcome::NotFound:
        return u"Filen finns inte."_s;
    case brisano::RowOutcome::NotReadable:
        return withError(u"Filen kan inte läsas"_s);
    case brisano::RowOutcome::ReadOnly:
        return u"Filen är skrivskyddad."_s;
    case brisano::RowOutcome::NotText:
        return u"Filen är ingen textfil."_s;
    case brisano::RowOutcome::TooLarge:
        return u"Filen är för stor."_s;
    case brisano::RowOutcome::Encoding:
        return u"Ersättningen kan inte skrivas i filens teckenkodning."_s;
    case brisano::RowOutcome::WriteFailed:
        return withError(u"Filen kunde inte skrivas"_s);
    case brisano::RowOutcome::ChangedDuringRun:
        return u"Filen ändrades av ett annat program under körningen."_s;
    }
    // Reached only by a value that no case names. Leaving out a default label lets the compiler
    // warn when a new outcome lacks its text.
    return u"Filen kunde inte ändras."_s;
}

} // namespace RunFailureText
