/*
 * Moves pairs between the two lists and CSV files. A right-click reaches showMenu(), whose actions
 * call openPairFile() or savePairFile(); both ask a replaceable chooser for the path and share
 * m_folder as the starting folder. Opening adds the first row only after the whole file has been
 * read and found to fit. Saving gathers all rows into one byte string before it opens the target.
 */
#include "gui/windows/PairFileMenu.h"

#include "core/pairfile/PairFile.h"
#include "core/lists/PairList.h"
#include "gui/windows/SwedishFileDialog.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QWidget>

using namespace Qt::StringLiterals;
using brisano::PairFileProblem;

namespace {

const QString csvFilter = u"CSV-filer (*.csv);;Alla filer (*)"_s;

QString problemText(const brisano::PairFileResult& result)
{
    // Without a default, a compiler that checks enum switches can report a missing case; a value
    // not listed gets the general text at the end.
    switch (result.problem) {
    case PairFileProblem::None: return {};
    case PairFileProblem::Unreadable: return u"Filen kan inte läsas: "_s + QString::fromStdString(result.systemError);
    case PairFileProblem::NotRegular: return u"Det är ingen vanlig fil."_s;
    case PairFileProblem::TooLarge: return u"Filen är större än de 64 MiB en ordlista får vara."_s;
    case PairFileProblem::UnknownEncoding: return u"texten är varken UTF-8 eller Windows-1252."_s;
    case PairFileProblem::EmptyWord: return u"ordet att söka efter är tomt."_s;
    case PairFileProblem::OneField: return u"raden har bara ett fält, men ett ord och en ersättning behövs."_s;
    case PairFileProblem::TooManyFields: return u"raden har fler än två fält."_s;
    case PairFileProblem::UnclosedQuote: return u"ett citattecken stängs aldrig."_s;
    case PairFileProblem::StrayQuote: return u"ett citattecken står på fel ställe."_s;
    }
    return u"filen kan inte läsas som ordlista."_s;
}

} // namespace

// The window owns this object as its QObject parent, but pairs is only referenced and must stay
// alive as long as the menu can be used.
PairFileMenu::PairFileMenu(brisano::PairList& pairs, QWidget* window, std::function<bool()> busy)
    : QObject(window), m_pairs(pairs), m_window(window),
      m_chooseOpen([](QWidget* parent, const QString& folder) {
          SwedishFileDialog dialog(parent, u"Öppna ordlista"_s, folder, csvFilter);
          dialog.setFileMode(QFileDialog::ExistingFile);
          return dialog.chooseOne();
      }),
      m_chooseSave([](QWidget* parent, const QString& folder) {
          // The dialog adds the suffix itself where it can, before it asks
          // about replacing a file of that name.
          SwedishFileDialog dialog(parent, u"Spara ordlista"_s, folder, csvFilter);
          dialog.setAcceptMode(QFileDialog::AcceptSave);
          dialog.setDefaultSuffix(u"csv"_s);
          return dialog.chooseOne();
      }),
      m_busy(std::move(busy))
{
}

void PairFileMenu::attachTo(QWidget* list)
{
    // Qt emits customContextMenuRequested only under this policy.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& position) { showMenu(list, position); });
}

// Both must be callable, since opening and saving call them without a test.
void PairFileMenu::setPathChoosers(PathChooser open, PathChooser save)
{
    m_chooseOpen = std::move(open);
    m_chooseSave = std::move(save);
}

void PairFileMenu::showMenu(QWidget* list, const QPoint& position)
{
    // An empty m_busy means never busy; calling it untested would throw.
    if (m_busy && m_busy())
        return;
    // exec() returns only when the menu has closed, so it can live on the stack.
    QMenu menu(list);
    menu.addAction(u"Öppna ordlista..."_s, this, [this] { openPairFile(); });
    menu.addAction(u"Spara ordlista..."_s, this, [this] { savePairFile(); });
    // A scroll area reports the position in its viewport.
    const auto* area = qobject_cast<QAbstractScrollArea*>(list);
    menu.exec((area ? area->viewport() : list)->mapToGlobal(position));
}

QString PairFileMenu::openFailureText(const QString& path, const brisano::PairFileResult& result)
{
    // A problem of the whole file has no line to name, so it gets neither a row number nor the
    // separator hint.
    if (brisano::concernsWholeFile(result.problem))
        return u"Ordlistan %1 kunde inte öppnas.\n%2"_s.arg(path, problemText(result));
    QString text = u"Ordlistan %1 kunde inte öppnas.\nRad %2: %3"_s.arg(path).arg(result.line).arg(problemText(result));
    if (result.seemsSeparatedBy == ';')
        text += u"\nFälten verkar vara avgränsade med semikolon."_s;
    else if (result.seemsSeparatedBy == '\t')
        text += u"\nFälten verkar vara avgränsade med tabbtecken."_s;
    return text;
}

bool PairFileMenu::openPairFile()
{
    const QString path = m_chooseOpen(m_window, m_folder);
    if (path.isEmpty())
        return false;
    // Kept before the file is read, so the next dialog starts here even if this file is refused.
    m_folder = QFileInfo(path).absolutePath();
    const brisano::PairFileResult result = brisano::PairFile::read(QFile::encodeName(path).toStdString());
    if (!result.ok()) {
        QMessageBox::warning(m_window, u"Öppna ordlista"_s, openFailureText(path, result));
        return false;
    }
    // Rows are numbered with 16 bits, so a list ends at 32767. With 32760 rows there is room for
    // 7: a file of 7 pairs is taken, one of 8 is refused whole.
    const auto room = static_cast<std::size_t>(INT16_MAX - m_pairs.words().count());
    if (result.pairs.size() > room) {
        QMessageBox::warning(m_window, u"Öppna ordlista"_s,
                             u"Ordlistan %1 har fler ord än listorna rymmer."_s.arg(path));
        return false;
    }
    // The room was measured above, so the answer of addPair() is not looked at.
    for (const brisano::ReplacementPair& pair : result.pairs)
        m_pairs.addPair(pair.word, pair.replacement);
    return true;
}

bool PairFileMenu::savePairFile()
{
    QString path = m_chooseSave(m_window, m_folder);
    if (path.isEmpty())
        return false;
    m_folder = QFileInfo(path).absolutePath();
    // A name without an extension gets ".csv". The dialog asked about
    // replacing the name as given, so replacing the one made here is asked
    // about now.
    if (QFileInfo(path).fileName().lastIndexOf(u'.') <= 0) {
        // A dot at position 0 doesn't count as an extension: "ord" (-1) and ".ord" (0) become
        // "ord.csv" and ".ord.csv", while "ord.txt" (3) stays as it is.
        path += u".csv"_s;
        if (QFileInfo::exists(path)
            && QMessageBox::question(m_window, u"Spara ordlista"_s,
                                     u"Ordlistan %1 finns redan.\nVill du ersätta den?"_s.arg(path))
                != QMessageBox::Yes)
            return false;
    }
    std::vector<brisano::ReplacementPair> pairs;
    const brisano::RowList& words = m_pairs.words();
    const brisano::RowList& replacements = m_pairs.replacements();
    // The same row number reads both lists, so they must be equally long. Even at 32767 rows the
    // counter stops at 32767 and doesn't overflow.
    for (std::int16_t row = 0; row < words.count(); ++row)
        pairs.push_back({words.text(row), replacements.text(row)});
    const std::string bytes = brisano::PairFile::format(pairs);

    // QSaveFile writes to a temporary file and puts it in place on commit(); leaving without a
    // commit keeps an earlier file of that name as it was.
    QSaveFile file(path);
    // The order matters: a failed open or a short write ends the chain before commit(), so a
    // partial list never replaces a whole one.
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       file.commit();
    if (!saved) {
        QMessageBox::warning(m_window, u"Spara ordlista"_s,
                             u"Ordlistan %1 kunde inte sparas.\n%2"_s.arg(path, file.errorString()));
        return false;
    }
    return true;
}
