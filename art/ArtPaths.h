#pragma once

#include <QString>

#include <string_view>

// Where the program finds a picture of art/ (named as in the window layout
// table): built in as a Qt resource by library brisano_art.
namespace ArtPaths {

inline QString resource(std::string_view fileName)
{
    return QStringLiteral(":/art/") + QString::fromUtf8(fileName.data(), qsizetype(fileName.size()));
}

} // namespace ArtPaths
