// The plain reference for the hard corners: each file read whole, then for every
// pair in turn a std::string find-and-append loop over the text, then the file
// written back in place (no temporary file, no flush). Files that are not UTF-8 get
// the pairs in Windows-1252 (the Latin-1 letters are enough for the workloads), as
// the program does. The text's line ends are left as they are: the workloads use
// CR LF throughout and end with one, which the program gives back unchanged.
//
// usage: bench_plain <list.txt> <pairs.txt>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

bool isUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        }
        i += n;
    }
    return true;
}

// U+0080 to U+00FF, the only letters the workloads use outside ASCII.
std::string toLatin1(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c == 0xC2 || c == 0xC3) && i + 1 < s.size()) {
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: bench_plain <list.txt> <pairs.txt>\n";
        return 2;
    }
    std::vector<std::string> paths;
    std::ifstream list(argv[1], std::ios::binary);
    for (std::string path; std::getline(list, path);)
        paths.push_back(path);
    std::vector<std::pair<std::string, std::string>> pairs;
    std::ifstream pairText(argv[2], std::ios::binary);
    for (std::string word, replacement; std::getline(pairText, word) && std::getline(pairText, replacement);)
        pairs.emplace_back(word, replacement);

    std::string out;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool utf8 = isUtf8(text);
        for (const auto& [pairWord, pairReplacement] : pairs) {
            const std::string word = utf8 ? pairWord : toLatin1(pairWord);
            const std::string replacement = utf8 ? pairReplacement : toLatin1(pairReplacement);
            out.clear();
            std::size_t from = 0;
            for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, from)) {
                out.append(text, from, at - from);
                out += replacement;
                from = at + word.size();
            }
            if (from == 0)
                continue;
            out.append(text, from, std::string::npos);
            text.swap(out);
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    return 0;
}
