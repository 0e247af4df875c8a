#include "gui/preview/ChangesView.h"

#include "gui/preview/FileChanges.h"
#include "gui/preview/LineMarks.h"
#include "gui/run/RunFailureText.h"

#include "core/encoding/TextEncoding.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// A line's bytes as the file's encoding has them: UTF-8, or else
// Windows-1252, the only two a run writes.
QString lineText(const ChangedLine& line)
{
    if (brisano::isValidUtf8(line.bytes))
        return QString::fromStdString(line.bytes);
    // A line cut short may have lost the end of its last character.
    for (std::size_t lost = 1; line.cut && lost <= 3 && lost < line.bytes.size(); ++lost) {
        const std::string_view kept(line.bytes.data(), line.bytes.size() - lost);
        if (brisano::isValidUtf8(kept))
            return QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size()));
    }
    std::string utf8;
    brisano::windows1252ToUtf8(line.bytes, utf8);
    return QString::fromStdString(utf8);
}

} // namespace

ChangesView::ChangesView(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void ChangesView::setPairs(const std::vector<brisano::ReplacementPair>& pairs)
{
    m_pairs.clear();
    for (const brisano::ReplacementPair& pair : pairs)
        m_pairs.emplace_back(QString::fromStdString(pair.word), QString::fromStdString(pair.replacement));
}

void ChangesView::showMessage(const QString& message)
{
    setPlainText(message);
}

void ChangesView::showChanges(const FileChanges& changes)
{
    clear();
    if (!brisano::rewritten(changes.report.outcome)) {
        showMessage(RunFailureText::reason(changes.report));
        return;
    }
    if (changes.failed && changes.blocks.empty()) {
        showMessage(u"Filen kunde inte jämföras med sitt nya innehåll."_s);
        return;
    }
    if (changes.blocks.empty()) {
        showMessage(u"Inget i filen ändras."_s);
        return;
    }

    QTextCharFormat plain;
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(palette().color(QPalette::PlaceholderText));
    QTextCharFormat marked;
    marked.setBackground(palette().color(QPalette::Highlight));
    marked.setForeground(palette().color(QPalette::HighlightedText));

    QTextCursor cursor(document());
    bool first = true;
    const auto putLine = [&](const QString& sign, const QString& text, const std::vector<MarkedSpan>& spans,
                             bool cut) {
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(sign, heading);
        // An empty line removed or added whole: what changes is a line end,
        // which gets a sign of its own to be marked (a file whose lines end
        // in LF alone gets the CR LF the run ends every file with).
        if (text.isEmpty() && !spans.empty()) {
            cursor.insertText(u"↵"_s, marked);
            return;
        }
        qsizetype at = 0;
        for (const MarkedSpan& span : spans) {
            cursor.insertText(text.mid(at, span.start - at), plain);
            cursor.insertText(text.mid(span.start, span.length), marked);
            at = span.start + span.length;
        }
        cursor.insertText(text.mid(at), plain);
        if (cut)
            cursor.insertText(u" …"_s, heading);
    };

    for (const ChangeBlock& block : changes.blocks) {
        const ChangedLine* firstLine = block.oldLines.empty() ? &block.newLines.front() : &block.oldLines.front();
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(u"Rad %1"_s.arg(firstLine->number), heading);

        // Each old line faces the new line in its place; lines without one
        // are wholly removed or added.
        const std::size_t facing = std::min(block.oldLines.size(), block.newLines.size());
        std::vector<LineMarks> marks;
        bool lineEndsOnly = block.oldLines.size() == block.newLines.size();
        for (std::size_t i = 0; i < facing; ++i) {
            marks.push_back(marksBetween(lineText(block.oldLines[i]), lineText(block.newLines[i]), m_pairs));
            // Lines cut short may differ after what is kept.
            lineEndsOnly = lineEndsOnly && block.oldLines[i].bytes == block.newLines[i].bytes
                && !block.oldLines[i].cut && !block.newLines[i].cut;
        }
        for (std::size_t i = 0; i < block.oldLines.size(); ++i) {
            const QString text = lineText(block.oldLines[i]);
            putLine(u"− "_s, text, i < facing ? marks[i].before : std::vector<MarkedSpan>{{0, text.size()}},
                    block.oldLines[i].cut);
        }
        for (std::size_t i = 0; i < block.newLines.size(); ++i) {
            const QString text = lineText(block.newLines[i]);
            putLine(u"+ "_s, text, i < facing ? marks[i].after : std::vector<MarkedSpan>{{0, text.size()}},
                    block.newLines[i].cut);
        }
        if (lineEndsOnly) {
            cursor.insertBlock();
            cursor.insertText(u"Bara radsluten ändras."_s, heading);
        }
    }
    if (changes.more) {
        cursor.insertBlock();
        cursor.insertBlock();
        cursor.insertText(u"Fler rader ändras än vad som visas här."_s, heading);
    } else if (changes.failed) {
        cursor.insertBlock();
        cursor.insertBlock();
        cursor.insertText(u"Resten av filen kunde inte jämföras."_s, heading);
    }
    moveCursor(QTextCursor::Start);
}
