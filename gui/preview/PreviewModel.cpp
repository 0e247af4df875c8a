/*
 * Table model with one row for each file report, filled in batches through addReports(). A row
 * holds either the counts of a rewritten file or a note saying why the file was left alone, and an
 * empty note is how data() tells them apart. Cell texts are put together on request from the
 * stored counts and the pair names made in the constructor. The two running totals grow with each
 * batch.
 */
#include "gui/preview/PreviewModel.h"

#include "gui/run/RunFailureText.h"

using namespace Qt::StringLiterals;

namespace {

// A pair's words kept short enough for a column.
QString shortWord(const std::string& word)
{
    constexpr qsizetype kMost = 24;
    const QString text = QString::fromStdString(word);
    // A word of 24 characters stays whole; one of 30 becomes its first 23 and the ellipsis, 24 in
    // all.
    return text.size() > kMost ? text.left(kMost - 1) + u'…' : text;
}

} // namespace

// The names keep the order of pairs, since PairCount::pair is used as an index into them; the
// reports must come from a run with the same list.
PreviewModel::PreviewModel(const std::vector<brisano::ReplacementPair>& pairs, QObject* parent)
    : QAbstractTableModel(parent)
{
    m_pairNames.reserve(pairs.size());
    for (const brisano::ReplacementPair& pair : pairs)
        m_pairNames.push_back(shortWord(pair.word) + u" → "_s + shortWord(pair.replacement));
}

void PreviewModel::addReports(const std::vector<brisano::RowReport>& reports)
{
    // An empty batch would give beginInsertRows() a last row before its first, which Qt does not
    // allow. With 5 rows present, 3 reports announce rows 5 to 7.
    if (reports.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(reports.size()) - 1);
    for (const brisano::RowReport& report : reports) {
        Row row;
        row.path = report.path;
        if (brisano::rewritten(report.outcome)) {
            row.counts = report.pairCounts;
            for (const brisano::PairCount& count : row.counts)
                row.total += count.count;
            m_replacementCount += row.total;
        } else {
            row.note = RunFailureText::reason(report);
            ++m_leftAloneCount;
        }
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
}

int PreviewModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString PreviewModel::pairsText(const Row& row) const
{
    QStringList parts;
    for (const brisano::PairCount& count : row.counts) {
        // An index beyond the known pairs gives an empty name, and the count is still listed.
        const QString name = count.pair < m_pairNames.size() ? m_pairNames[count.pair] : QString();
        parts << u"%1: %2"_s.arg(name).arg(count.count);
    }
    return parts.join(u"; "_s);
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case PathColumn: return QString::fromStdString(row.path);
        // A file left alone gets a blank cell, so that a 0 means a rewritten file without
        // replacements.
        case CountColumn: return row.note.isEmpty() ? QVariant(qulonglong{row.total}) : QVariant();
        case PairsColumn: return pairsText(row);
        case NoteColumn: return row.note;
        default: return {};
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (index.column()) {
        case PathColumn: return QString::fromStdString(row.path);
        case PairsColumn: return pairsText(row).replace(u"; "_s, u"\n"_s);
        case NoteColumn: return row.note;
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == CountColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case PathColumn: return u"Fil"_s;
    case CountColumn: return u"Ersättningar"_s;
    case PairsColumn: return u"Per par"_s;
    case NoteColumn: return u"Anmärkning"_s;
    default: return {};
    }
}
