/*
 * Reads the drop's URL list, turns to its plain text only when that list is empty, and keeps
 * duplicates.
 */
#include "gui/controls/DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

QStringList droppedFiles(const QMimeData& data)
{
    QList<QUrl> urls = data.urls();
    if (urls.isEmpty() && data.hasText()) {
        // Some programs drop file URLs as plain text, one to a line.
        for (const QString& line : data.text().split(u'\n', Qt::SkipEmptyParts)) {
            // Splitting at '\n' leaves the '\r' of a CRLF line end, which trimming removes.
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(u"file:"_s))
                urls.append(QUrl(trimmed));
        }
    }
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}
