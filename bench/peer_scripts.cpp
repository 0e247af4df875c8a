// Turns a pairs file (word line, replacement line, ...) into the programs the peer
// tools run: <out>.pl for `perl -pi` (all pairs in one program) and <out>.sed for
// `sed -i -f` (one literal s command per pair). Every byte that either tool treats
// specially is escaped, so each pair is matched and inserted literally.
//
// The workload files are CR LF text with a final CR LF and no pair holds a line end,
// so substituting line by line gives the same bytes as the core's whole-text run.
//
// usage: bench_peer_scripts <pairs.txt> <out-prefix>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Perl regex: a backslash before every ASCII non-alphanumeric byte makes it literal
// (this covers $ @ \ / and the E of a "\E", which then stays a plain E after "\\").
// Bytes above 0x7F are the UTF-8 letters and stand for themselves in byte mode.
std::string perlPattern(const std::string& word)
{
    std::string out;
    for (unsigned char c : word) {
        if (c < 0x80 && !isAsciiAlnum(c))
            out += '\\';
        out += static_cast<char>(c);
    }
    return out;
}

// Perl replacement (a double-quoted string): only \ $ @ and the delimiter are special;
// a backslash before a letter would start an escape, so letters are left bare.
std::string perlReplacement(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '$' || c == '@' || c == '/')
            out += '\\';
        out += c;
    }
    return out;
}

// GNU sed basic regex in the C locale.
std::string sedPattern(const std::string& word)
{
    std::string out;
    for (char c : word) {
        if (c == '\\' || c == '/' || c == '.' || c == '*' || c == '[' || c == ']' || c == '^' ||
            c == '$')
            out += '\\';
        out += c;
    }
    return out;
}

std::string sedReplacement(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '/' || c == '&')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: bench_peer_scripts <pairs.txt> <out-prefix>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (!in.eof() || lines.size() % 2 != 0) {
        std::cerr << "bench_peer_scripts: " << argv[1] << " is not a list of pairs\n";
        return 1;
    }
    std::ostringstream perl;
    std::ostringstream sed;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        if (lines[i].empty() || lines[i].find('\n') != std::string::npos) {
            std::cerr << "bench_peer_scripts: empty word in pair " << i / 2 << '\n';
            return 1;
        }
        perl << "s/" << perlPattern(lines[i]) << '/' << perlReplacement(lines[i + 1]) << "/g;\n";
        sed << "s/" << sedPattern(lines[i]) << '/' << sedReplacement(lines[i + 1]) << "/g\n";
    }
    const std::string prefix = argv[2];
    std::ofstream(prefix + ".pl", std::ios::binary) << perl.str();
    std::ofstream(prefix + ".sed", std::ios::binary) << sed.str();
    return 0;
}
