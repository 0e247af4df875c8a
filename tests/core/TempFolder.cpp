/*
 * Gives a test a private folder made by mkdtemp, with the test's files one level down, so that
 * other things can lie beside them. The constructor makes both levels, path and write resolve
 * names against the inner one, and the destructor removes the outer one. readFileBytes gives a
 * file back byte for byte, for comparison with what was written.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    // mkdtemp replaces the six X's in place, so it needs a writable buffer; afterwards pattern
    // holds the real name.
    std::string pattern = (fs::temp_directory_path() / "brisano-prov-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_root = fs::path(pattern) / "målfiler";
    fs::create_directory(m_root);
}

TempFolder::~TempFolder()
{
    // Errors land here instead of being thrown: an exception leaving a destructor would end the
    // program.
    std::error_code ignored;
    // Tests take rights away; give them back so everything can go.
    for (auto it = fs::recursive_directory_iterator(m_root.parent_path(), ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // fs::permissions follows links, so a link is skipped to leave the mode of its target
        // alone.
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(m_root.parent_path(), ignored);
}

std::string TempFolder::path(std::string_view relative) const
{
    return (m_root / fs::path(relative)).string();
}

std::string TempFolder::write(std::string_view relative, std::string_view bytes) const
{
    const fs::path target = m_root / fs::path(relative);
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in the test below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + target.string());
    return target.string();
}

std::string readFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
