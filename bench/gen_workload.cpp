// Writes one of the benchmark workloads, byte for byte the same on every run:
//   W1: 1,000 files of 100 KB, 5 pairs
//   W2: one 508 MB file, 3 pairs
//   W3: 100 files of 1 MB, 200 pairs (5 match often, 45 rarely, 150 never)
//   W4: 20 files of 5 MB, 5 pairs matching about half the words (millions of matches)
//   W5: 30,000 files of 4 KB, 5 pairs
//   W7: a web site, 10,000 pages of 4 KB in folders of 500, W5's 5 pairs
//   W6: the hard corners, one folder each (see writeCorners): long chains of pairs,
//       the most pairs the list holds, files that alternate encodings, texts full of
//       near copies of a long word, a word longer than the pieces a large file is read in
// The files are HTML-like pages in UTF-8 with Swedish letters, CR LF line ends and a
// final CR LF, so every contender that only substitutes gives the same bytes as the core.
//
// Output in <dir>: files/ (the pages), list.txt (one path per line, in run order,
// relative to <dir> so a copy of the folder works the same) and
// pairs.txt (word line, replacement line, word line, ...; UTF-8, LF line ends).
// W3 also gets pairs-matching.txt: its pairs less the 150 that never match.
// W7 also gets pairs.csv, the same pairs as a pair file for the shell mode (--pairs).
//
// usage: bench_gen W1|W2|W3|W4|W5|W6|W7 <dir>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SplitMix64: small, fast and identical on every platform, unlike std:: distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
    template <class C> const auto& pick(const C& c) { return c[below(std::size(c))]; }

private:
    std::uint64_t m_state;
};

constexpr std::array kWords = {
    "välkommen", "företaget", "tjänster", "kontakta", "öppettider", "måndag", "fredag",
    "överföring", "sökning", "användare", "läs", "mer", "sidan", "nyheter", "ärende",
    "Göteborg", "Malmö", "Västerås", "Örebro", "Linköping", "Jönköping", "Umeå", "Luleå",
    "och", "att", "det", "som", "en", "på", "är", "för", "med", "till", "av", "om", "inte",
    "vår", "våra", "kunder", "erbjuder", "hög", "kvalitet", "låga", "priser", "bästa",
    "rådgivning", "säkerhet", "leverans", "inom", "två", "dagar", "hela", "Sverige",
    "frågor", "svar", "här", "även", "också", "nästa", "förra", "året", "växer", "snabbt",
    "miljö", "hållbarhet", "självklart", "gärna", "välj", "bland", "många", "färger",
};
// The words of the dense workload's pairs: common words, half of all the words written.
constexpr std::array kDenseWords = {"och", "att", "det", "som", "med"};
const std::vector<std::pair<std::string, std::string>> kDensePairs = {
    {"och", "samt"}, {"att", "för att"}, {"det", "detta"}, {"som", "vilken"}, {"med", "jämte"},
};
constexpr std::array kClasses = {"innehall", "meny", "sidfot", "kolumn", "ruta", "rubrik", "bild"};

// The frequent pairs, used by all three workloads. The second only matches text the
// first creates; the fourth carries the characters that command-line tools treat
// specially ($ @ \ & / and a \E), so a peer that escapes badly gives a different file.
const std::vector<std::pair<std::string, std::string>> kFrequentPairs = {
    {"www.gamla-domanen.se", "www.nya-domänen.se"},
    {"http://www.nya-domänen.se", "https://www.nya-domänen.se"},
    {"info@gamla-domanen.se", "kontakt@nya-domänen.se"},
    {"Pris: $PRIS@", "Pris: 1 495 kr \\E&/$1 @moms"},
    {"Gamla Företaget AB", "Nya Företaget & Söner AB"},
};

std::string rareWord(std::size_t i)
{
    static constexpr std::array stems = {"Artikel", "Modell", "Kampanj", "Avdelning", "Tävling"};
    return std::string(stems[i % stems.size()]) + " Å-" + std::to_string(1000 + i * 37);
}

std::string neverWord(std::size_t i)
{
    // Half share a long prefix with frequent text, so a search cannot reject them early.
    switch (i % 5) {
    case 0: return "www.gamla-domanen.se/utgått/" + std::to_string(i);
    case 1: return "Gamla Företaget Holding " + std::to_string(i);
    case 2: return "<p class=\"borttagen-" + std::to_string(i) + "\">";
    case 3: return "lösenord-" + std::to_string(i) + "-äöå";
    default: return "kvalitet och säkerhet sedan 18" + std::to_string(i);
    }
}

class PageWriter {
public:
    PageWriter(Random& random, double rareRate, double denseRate = 0)
        : m_random(random), m_rareRate(rareRate), m_denseRate(denseRate)
    {
    }

    // One page of about `size` bytes, ending with CR LF.
    std::string page(std::size_t size)
    {
        std::string text;
        text.reserve(size + 256);
        text += "<!DOCTYPE html>\r\n<html lang=\"sv\">\r\n<head><meta charset=\"utf-8\">"
                "<title>Gamla Företaget AB</title></head>\r\n<body>\r\n";
        while (text.size() + 32 < size)
            line(text);
        text += "</body>\r\n</html>\r\n";
        return text;
    }

    // Appends a line of about `size` bytes worth of lines to `out`; used for the huge file.
    void lines(std::string& out, std::size_t size)
    {
        while (out.size() < size)
            line(out);
    }

private:
    void sentence(std::string& out, std::size_t words)
    {
        for (std::size_t i = 0; i < words; ++i) {
            if (i)
                out += ' ';
            if (m_random.chance(0.004))
                out += "Gamla Företaget AB";
            else if (m_denseRate > 0 && m_random.chance(m_denseRate))
                out += m_random.pick(kDenseWords);
            else if (m_rareRate > 0 && m_random.chance(m_rareRate))
                out += rareWord(m_random.below(45));
            else
                out += m_random.pick(kWords);
        }
        out += '.';
    }

    void line(std::string& out)
    {
        const std::string indent(2 * (1 + m_random.below(4)), ' ');
        const std::size_t kind = m_random.below(100);
        if (kind < 45) {
            out += indent + "<p>";
            sentence(out, 6 + m_random.below(14));
            out += "</p>";
        } else if (kind < 55) {
            out += indent + "<li><a href=\"";
            out += m_random.chance(0.5) ? "http://" : "https://";
            out += "www.gamla-domanen.se/sida" + std::to_string(m_random.below(500)) + ".html\">";
            sentence(out, 2 + m_random.below(3));
            out += "</a></li>";
        } else if (kind < 65) {
            out += indent + "<div class=\"" + m_random.pick(kClasses) + "\">";
        } else if (kind < 75) {
            out += indent + "</div>";
        } else if (kind < 82) {
            out += indent + "<img src=\"/bilder/bild" + std::to_string(m_random.below(900)) +
                   ".jpg\" alt=\"";
            sentence(out, 2 + m_random.below(4));
            out += "\">";
        } else if (kind < 83) {
            out += indent + "<p>Skriv till <a href=\"mailto:info@gamla-domanen.se\">"
                            "info@gamla-domanen.se</a></p>";
        } else if (kind < 84) {
            out += indent + "<span class=\"pris\">Pris: $PRIS@</span>";
        } else if (kind < 92) {
            out += indent + "<h2>";
            sentence(out, 2 + m_random.below(5));
            out += "</h2>";
        } else {
            // empty line
        }
        out += "\r\n";
    }

    Random& m_random;
    double m_rareRate = 0;
    double m_denseRate = 0;
};

void writeFile(const fs::path& path, std::string_view data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void writePairs(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string text;
    for (const auto& [word, replacement] : pairs)
        text += word + '\n' + replacement + '\n';
    writeFile(path, text);
}

// A pair file as a spreadsheet saves it: every cell quoted, quotes written twice.
void writePairCsv(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    const auto quoted = [](const std::string& cell) {
        std::string out = "\"";
        for (const char c : cell)
            out += c == '"' ? std::string("\"\"") : std::string(1, c);
        return out + '"';
    };
    std::string text;
    for (const auto& [word, replacement] : pairs)
        text += quoted(word) + ',' + quoted(replacement) + "\r\n";
    writeFile(path, text);
}

// With a folder size, the pages go into folders of that many (files/del-00/...), as a
// web site's sections hold them.
void writeSet(const fs::path& dir, Random& random, double rareRate, std::size_t count,
              std::size_t size, double denseRate = 0, std::size_t perFolder = 0)
{
    fs::create_directories(dir / "files");
    PageWriter writer(random, rareRate, denseRate);
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        std::string folder;
        if (perFolder != 0) {
            const std::size_t index = i / perFolder;
            folder = std::string("del-") + (index < 10 ? "0" : "") + std::to_string(index) + "/";
            if (i % perFolder == 0)
                fs::create_directories(dir / "files" / folder);
        }
        // Non-ASCII file names on purpose: the drivers must pass paths through untouched.
        const std::string name = folder + "sida-" + std::to_string(i) + "-ö.html";
        writeFile(dir / "files" / name, writer.page(size));
        list += "files/" + name + '\n';
    }
    writeFile(dir / "list.txt", list);
}

void writeCase(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& files,
               const std::vector<std::pair<std::string, std::string>>& pairs)
{
    fs::create_directories(dir / "files");
    std::string list;
    for (const auto& [name, bytes] : files) {
        writeFile(dir / "files" / name, bytes);
        list += "files/" + name + '\n';
    }
    writeFile(dir / "list.txt", list);
    writePairs(dir / "pairs.txt", pairs);
}

std::string repeated(std::string_view unit, std::size_t bytes)
{
    std::string out;
    out.reserve(bytes + unit.size());
    while (out.size() < bytes)
        out += unit;
    return out;
}

// Each word's replacement is the next pair's word, so every match goes down the
// whole chain: 70,000 matches in 1.1 MB, replaced once per pair.
std::vector<std::pair<std::string, std::string>> chain(std::size_t count)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < count; ++i) {
        char word[32];
        char next[32];
        std::snprintf(word, sizeof word, "länk%05zu", i);
        std::snprintf(next, sizeof next, "länk%05zu", i + 1);
        pairs.emplace_back(word, next);
    }
    return pairs;
}

// The most pairs the list holds, each matching about once in the file at hand.
std::vector<std::pair<std::string, std::string>> manyPairs()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < 32767; ++i)
        pairs.emplace_back("sökord-" + std::to_string(i) + "-å", "ersatt-" + std::to_string(i));
    return pairs;
}

std::string manyPairsText(std::size_t bytes, std::size_t seed, bool windows1252)
{
    Random random(seed);
    std::string text;
    while (text.size() + 64 < bytes) {
        text += "rad med sökord-" + std::to_string(random.below(32767)) + "-å och ";
        text += windows1252 ? "\xF6vrigt" : "övrigt";
        text += "\r\n";
    }
    if (windows1252) {
        // ö and å from UTF-8 to Windows-1252, copied rather than replaced in
        // place (GCC 12 misjudges the in-place replace as an overlap).
        std::string encoded;
        encoded.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool twoByte = text[i] == '\xC3' && i + 1 < text.size();
            if (twoByte && text[i + 1] == '\xB6') {
                encoded += '\xF6';
                ++i;
            } else if (twoByte && text[i + 1] == '\xA5') {
                encoded += '\xE5';
                ++i;
            } else {
                encoded += text[i];
            }
        }
        text.swap(encoded);
    }
    return text;
}

// A text of copies of a word of `wordBytes`, each with its 16-byte period, where
// only the last block of the word differs: every 16th start looks right almost to
// the end. The word itself is not in the text.
void nearMiss(const fs::path& dir, std::size_t textBytes, std::size_t wordBytes)
{
    const std::string unit = "aaaaaaaaaaaaaaab";
    std::string word = repeated(unit, wordBytes - 16) + "aaaaaaaaaaaaaabb";
    writeCase(dir, {{"nära.txt", repeated(unit, textBytes) + "\r\n"}}, {{word, "ersatt"}});
}

void writeCorners(const fs::path& dir)
{
    Random random(6);
    std::string chainText;
    for (std::size_t i = 0; chainText.size() < 1100 * 1024; ++i)
        chainText += i % 5 == 0 ? "\r\n" : std::string(random.pick(kWords)) + " länk00000 ";
    writeCase(dir / "chain-2000", {{"kedja.txt", chainText + "\r\n"}}, chain(2000));
    writeCase(dir / "chain-4000", {{"kedja.txt", chainText + "\r\n"}}, chain(4000));
    writeCase(dir / "pairs-32767", {{"många.txt", manyPairsText(8192, 7, false)}}, manyPairs());
    writeCase(dir / "pairs-32767-encodings",
              {{"a-utf8.txt", manyPairsText(2048, 8, false)}, {"b-1252.txt", manyPairsText(2048, 9, true)},
               {"c-utf8.txt", manyPairsText(2048, 10, false)}, {"d-1252.txt", manyPairsText(2048, 11, true)}},
              manyPairs());
    nearMiss(dir / "near-miss-15M-1M", 15 << 20, 1 << 20);
    nearMiss(dir / "near-miss-16M-4M", (16 << 20) + 4096, 4 << 20);
    // Streamed: larger than what is worked on whole, the word longer than a piece.
    std::string longWord = repeated("lång sökt text ", 1536 * 1024);
    std::string text = repeated("vanlig rad med ord\r\n", 64 << 20) + longWord + "\r\n";
    writeCase(dir / "long-word-64M", {{"stor.txt", text}}, {{longWord, "kort"}});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: bench_gen W1|W2|W3|W4|W5|W6|W7 <dir>\n";
        return 2;
    }
    const std::string which = argv[1];
    const fs::path dir = argv[2];
    try {
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (which == "W1") {
            Random random(1);
            writeSet(dir, random, 0, 1000, 100 * 1024);
            writePairs(dir / "pairs.txt", kFrequentPairs);
        } else if (which == "W2") {
            Random random(2);
            fs::create_directories(dir / "files");
            // Written in slices so the generator itself stays small.
            constexpr std::size_t total = 508ull * 1024 * 1024;
            const fs::path file = dir / "files" / "stor-sida-ö.html";
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            PageWriter writer(random, 0);
            std::string chunk;
            std::size_t written = 0;
            while (written < total) {
                chunk.clear();
                writer.lines(chunk, std::min<std::size_t>(8 << 20, total - written));
                out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                written += chunk.size();
            }
            if (!out)
                throw std::runtime_error("cannot write " + file.string());
            out.close();
            writeFile(dir / "list.txt", "files/" + file.filename().string() + '\n');
            writePairs(dir / "pairs.txt", {kFrequentPairs[0], kFrequentPairs[1], kFrequentPairs[4]});
        } else if (which == "W3") {
            Random random(3);
            // About 20 occurrences of each rare word in the whole set.
            writeSet(dir, random, 0.00008, 100, 1024 * 1024);
            std::vector<std::pair<std::string, std::string>> pairs;
            std::vector<std::pair<std::string, std::string>> others;
            for (std::size_t i = 0; i < 45; ++i)
                others.emplace_back(rareWord(i), "Ny " + rareWord(i) + " (ändrad)");
            for (std::size_t i = 0; i < 150; ++i)
                others.emplace_back(neverWord(i), "ersatt-" + std::to_string(i));
            for (std::size_t i = others.size(); i > 1; --i)
                std::swap(others[i - 1], others[random.below(i)]);
            // The frequent pairs spread over the list, the chained one right after its source.
            std::size_t next = 0;
            for (std::size_t i = 0; i < 200; ++i) {
                if (i == 0 || i == 1 || i == 60 || i == 120 || i == 180)
                    pairs.push_back(kFrequentPairs[next++]);
                else
                    pairs.push_back(others[i - next]);
            }
            writePairs(dir / "pairs.txt", pairs);
            // The same list without the pairs that never match: a run should take
            // about as long with it as with all 200.
            std::vector<std::pair<std::string, std::string>> matching;
            for (const auto& pair : pairs) {
                if (pair.second.rfind("ersatt-", 0) != 0)
                    matching.push_back(pair);
            }
            writePairs(dir / "pairs-matching.txt", matching);
        } else if (which == "W4") {
            Random random(4);
            writeSet(dir, random, 0, 20, 5 * 1024 * 1024, 0.5);
            writePairs(dir / "pairs.txt", kDensePairs);
        } else if (which == "W5") {
            Random random(5);
            writeSet(dir, random, 0, 30000, 4 * 1024);
            writePairs(dir / "pairs.txt", kFrequentPairs);
        } else if (which == "W7") {
            Random random(7);
            writeSet(dir, random, 0, 10000, 4 * 1024, 0, 500);
            writePairs(dir / "pairs.txt", kFrequentPairs);
            writePairCsv(dir / "pairs.csv", kFrequentPairs);
        } else if (which == "W6") {
            writeCorners(dir);
        } else {
            std::cerr << "unknown workload " << which << '\n';
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << "bench_gen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
