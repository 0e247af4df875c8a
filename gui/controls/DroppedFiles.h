#pragma once

#include <QStringList>

class QMimeData;

// The local files and folders a drop carries, in the order it gives them, as
// paths. Anything else (web addresses, plain text that is no file URL) is
// left out.
QStringList droppedFiles(const QMimeData& data);
