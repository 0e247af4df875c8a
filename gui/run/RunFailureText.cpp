#include "gui/run/RunFailureText.h"

#include "core/run/RowReport.h"

#include <QHash>

#include <cerrno>
#include <climits>
#include <string_view>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// The core reports the system's own error text, which is English (or in
// whatever language the C library speaks). The same text comes from the
// same call here, so it leads back to the error number.
int errorNumber(const std::string& text)
{
    static const QHash<QString, int> numbers = [] {
        QHash<QString, int> byText;
        for (int code = 1; code < 200; ++code)
            byText.insert(QString::fromStdString(std::system_category().message(code)), code);
        return byText;
    }();
    return numbers.value(QString::fromStdString(text), 0);
}

// A path the system refuses to look at for its length alone: longer than
// PATH_MAX bytes, or with one name longer than NAME_MAX.
bool isTooLongForTheSystem(std::string_view path)
{
    if (path.size() >= PATH_MAX)
        return true;
    std::size_t nameStart = 0;
    while (nameStart <= path.size()) {
        std::size_t nameEnd = path.find('/', nameStart);
        if (nameEnd == std::string_view::npos)
            nameEnd = path.size();
        if (nameEnd - nameStart > NAME_MAX)
            return true;
        nameStart = nameEnd + 1;
    }
    return false;
}

// Why the system said no, as a whole Swedish sentence; empty for an error
// without a sentence of its own.
QString causeSentence(int error)
{
    switch (error) {
    case ENAMETOOLONG:
        return u"Sökvägen är för lång."_s;
    case EISDIR:
        return u"Det är en mapp."_s;
    case ENOENT:
    case ENOTDIR:
        return u"Filen finns inte."_s;
    case ELOOP:
        return u"Sökvägen har för många symboliska länkar."_s;
    case EACCES:
    case EPERM:
        return u"Behörighet saknas."_s;
    case EROFS:
        return u"Filen ligger på ett skrivskyddat filsystem."_s;
    case ENOSPC:
        return u"Disken är full."_s;
    case EDQUOT:
        return u"Diskkvoten är slut."_s;
    case EIO:
        return u"Läs- eller skrivfel på disken."_s;
    case EFBIG:
        return u"Filen är för stor."_s;
    case ENOMEM:
        return u"Minnet räcker inte."_s;
    case EMFILE:
    case ENFILE:
        return u"För många filer är öppna."_s;
    case ETXTBSY:
        return u"Filen används av ett program som körs."_s;
    case EBUSY:
        return u"Filen är upptagen."_s;
    case ENXIO:
    case ENODEV:
        return u"Enheten finns inte."_s;
    case ESTALE:
        return u"Nätverksfilen är inte längre tillgänglig."_s;
    case ETIMEDOUT:
        return u"Tiden tog slut."_s;
    case EXDEV:
        return u"Filen kan inte flyttas mellan filsystem."_s;
    default:
        return {};
    }
}

// "Filen kan inte läsas" + the cause: "Filen kan inte läsas: disken är full."
QString withCause(const QString& action, const brisano::RowReport& report)
{
    if (report.error == "not a regular file")
        return u"Det är ingen vanlig fil."_s;
    const int error = errorNumber(report.error);
    const QString cause = causeSentence(error);
    if (!cause.isEmpty())
        return action + u": "_s + cause.first(1).toLower() + cause.sliced(1);
    if (error != 0)
        return action + u" (felkod %1)."_s.arg(error);
    return action + u'.';
}

} // namespace

namespace RunFailureText {

QString countLine(int count)
{
    return count == 1 ? u"1 fil kunde inte ändras."_s : u"%1 filer kunde inte ändras."_s.arg(count);
}

QString notReachedLine(int count)
{
    return count == 1 ? u"Avbruten: 1 fil återstod."_s : u"Avbruten: %1 filer återstod."_s.arg(count);
}

QString notUndoableLine(int count)
{
    return count == 1 ? u"1 fil kan inte ångras."_s : u"%1 filer kan inte ångras."_s.arg(count);
}

QString reason(const brisano::RowReport& report)
{
    if (brisano::leftUntouched(report.outcome) && isTooLongForTheSystem(report.path))
        return u"Sökvägen är för lång."_s;
    const int error = errorNumber(report.error);
    // These causes say it all whatever step met them.
    if (error == ENAMETOOLONG || error == EISDIR || error == ELOOP)
        return causeSentence(error);
    switch (report.outcome) {
    case brisano::RowOutcome::Rewritten:
    case brisano::RowOutcome::RewrittenNoMatch:
        return {};
    case brisano::RowOutcome::NotFound:
        return u"Filen finns inte."_s;
    case brisano::RowOutcome::NotReadable:
        return withCause(u"Filen kan inte läsas"_s, report);
    case brisano::RowOutcome::ReadOnly:
        if (error == EROFS)
            return causeSentence(error);
        return u"Filen är skrivskyddad."_s;
    case brisano::RowOutcome::NotText:
        return u"Filen är ingen textfil."_s;
    case brisano::RowOutcome::TooLarge:
        return u"Filen är för stor."_s;
    case brisano::RowOutcome::Encoding:
        return u"Ersättningen kan inte skrivas i filens teckenkodning."_s;
    case brisano::RowOutcome::WriteFailed:
        return withCause(u"Filen kunde inte skrivas"_s, report);
    case brisano::RowOutcome::ChangedDuringRun:
        return u"Filen ändrades av ett annat program under körningen."_s;
    case brisano::RowOutcome::RewrittenUnconfirmed:
        return withCause(u"Det nya innehållet är på plats men kunde inte bekräftas på disken"_s, report);
    case brisano::RowOutcome::SameFileAsRow:
        return u"Samma fil som rad %1."_s.arg(report.sameAsRow + 1);
    }
    return u"Filen kunde inte ändras."_s;
}

} // namespace RunFailureText
