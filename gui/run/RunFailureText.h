#pragma once

#include <QString>

namespace brisano {
struct RowReport;
}

// What the windows say, in Swedish, about rows that a run could not change.
namespace RunFailureText {
// "1 fil kunde inte ändras." / "2 filer kunde inte ändras."
QString countLine(int count);
// "Avbruten: 1 fil återstod." / "Avbruten: 3 filer återstod.", for a run
// stopped before it reached every file.
QString notReachedLine(int count);
// "1 fil kan inte ångras." / "3 filer kan inte ångras.", for files a run
// rewrote without keeping their old version.
QString notUndoableLine(int count);
// Why the row was left as it was, e.g. "Filen är skrivskyddad."; also what
// became of a file rewritten without its flush confirmed, or one an earlier
// row already rewrote. Empty for a row simply rewritten.
QString reason(const brisano::RowReport& report);
}
