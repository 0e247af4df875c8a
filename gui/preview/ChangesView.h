#pragma once

#include "gui/preview/LineMarks.h"

#include "core/text/ReplacementPair.h"

#include <QTextEdit>

#include <vector>

struct FileChanges;

// A file's changed lines, block by block, the old lines above the new ones,
// with the text that changes in each marked in the desktop's highlight
// colours.
class ChangesView : public QTextEdit
{
    Q_OBJECT

public:
    explicit ChangesView(QWidget* parent = nullptr);

    // The run's pairs: where one stands whole in a changed line, it is marked
    // whole.
    void setPairs(const std::vector<brisano::ReplacementPair>& pairs);

    void showChanges(const FileChanges& changes);
    // A line of text in place of changes, e.g. while they are worked out.
    void showMessage(const QString& message);

private:
    std::vector<MarkPair> m_pairs;
};
