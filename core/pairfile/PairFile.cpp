#include "core/pairfile/PairFile.h"

#include "core/encoding/TextEncoding.h"

#include <csv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisano {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// A field is what is between its delimiters, spaces and tabs included.
int neverSpace(unsigned char)
{
    return 0;
}

// The line of the first byte that is not UTF-8, or 0. No UTF-8 sequence holds
// a CR or LF byte, so each line can be checked on its own.
std::size_t firstLineNotUtf8(std::string_view bytes)
{
    std::size_t line = 1;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && !isLineEnd(bytes[end]))
            ++end;
        if (!isValidUtf8(bytes.substr(start, end - start)))
            return line;
        if (end == bytes.size())
            break;
        end += (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
        start = end;
        ++line;
    }
    return 0;
}

// The line of the byte at offset.
std::size_t lineOf(std::string_view bytes, std::size_t offset)
{
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
        const bool crBeforeLf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (isLineEnd(bytes[i]) && !crBeforeLf)
            ++line;
    }
    return line;
}

// Collects records from libcsv's callbacks and checks each as it ends. A
// record without exactly two fields ends the reading; an empty text to find
// is only noted, since whether it matters depends on the separator fitting.
class RecordCollector
{
public:
    static void onField(void* data, std::size_t length, void* self)
    {
        static_cast<RecordCollector*>(self)->field(static_cast<const char*>(data), length);
    }
    static void onRecordEnd(int, void* self) { static_cast<RecordCollector*>(self)->recordEnd(); }

    void recordStartsAt(std::size_t line)
    {
        if (m_atRecordStart) {
            m_recordLine = line;
            m_atRecordStart = false;
        }
    }
    std::size_t recordLine() const { return m_recordLine; }
    PairFileProblem problem() const { return m_problem; }
    std::size_t emptyWordLine() const { return m_emptyWordLine; }
    // ';' or '\t' when the record that ended the reading was one field
    // holding it.
    char oneFieldHolds() const { return m_oneFieldHolds; }
    std::vector<ReplacementPair> takePairs() { return std::move(m_pairs); }

private:
    void field(const char* data, std::size_t length)
    {
        if (m_fields < 2)
            m_current[m_fields] = length == 0 ? std::string() : std::string(data, length);
        ++m_fields;
    }

    void recordEnd()
    {
        if (m_problem == PairFileProblem::None) {
            if (m_fields == 1) {
                m_problem = PairFileProblem::OneField;
                for (const char separator : {';', '\t'}) {
                    if (m_current[0].find(separator) != std::string::npos) {
                        m_oneFieldHolds = separator;
                        break;
                    }
                }
            } else if (m_fields > 2) {
                m_problem = PairFileProblem::TooManyFields;
            } else {
                if (m_current[0].empty() && m_emptyWordLine == 0)
                    m_emptyWordLine = m_recordLine;
                m_pairs.push_back({std::move(m_current[0]), std::move(m_current[1])});
            }
        }
        m_fields = 0;
        m_current[0].clear();
        m_current[1].clear();
        m_atRecordStart = true;
    }

    std::vector<ReplacementPair> m_pairs;
    std::string m_current[2];
    std::size_t m_fields = 0;
    std::size_t m_recordLine = 1;
    std::size_t m_emptyWordLine = 0;
    bool m_atRecordStart = true;
    char m_oneFieldHolds = 0;
    PairFileProblem m_problem = PairFileProblem::None;
};

class CsvParser
{
public:
    explicit CsvParser(char separator)
    {
        if (csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
            throw std::bad_alloc();
        csv_set_space_func(&m_parser, neverSpace);
        csv_set_delim(&m_parser, static_cast<unsigned char>(separator));
    }
    ~CsvParser() { csv_free(&m_parser); }
    CsvParser(const CsvParser&) = delete;
    CsvParser& operator=(const CsvParser&) = delete;

    // False when the byte breaks the format.
    bool feed(char byte, RecordCollector& collector)
    {
        if (csv_parse(&m_parser, &byte, 1, RecordCollector::onField, RecordCollector::onRecordEnd, &collector) == 1)
            return true;
        if (csv_error(&m_parser) == CSV_ENOMEM)
            throw std::bad_alloc();
        return false;
    }

    bool finish(RecordCollector& collector)
    {
        if (csv_fini(&m_parser, RecordCollector::onField, RecordCollector::onRecordEnd, &collector) == 0)
            return true;
        if (csv_error(&m_parser) == CSV_ENOMEM)
            throw std::bad_alloc();
        return false;
    }

private:
    csv_parser m_parser{};
};

PairFileResult failure(PairFileProblem problem, std::size_t line)
{
    PairFileResult result;
    result.problem = problem;
    result.line = line;
    return result;
}

// The text read with one separator.
struct Reading
{
    PairFileResult result;
    // Every record has exactly two fields and every quote is in its place:
    // the separator is the file's.
    bool fits = false;
    char oneFieldHolds = 0;
};

Reading readWith(std::string_view text, char separator)
{
    // Fed one byte at a time so that each record and each stray quote is
    // known by its line.
    RecordCollector collector;
    CsvParser parser(separator);
    Reading reading;
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (!isLineEnd(byte))
            collector.recordStartsAt(line);
        if (!parser.feed(byte, collector)) {
            reading.result = failure(PairFileProblem::StrayQuote, line);
            return reading;
        }
        if (collector.problem() != PairFileProblem::None) {
            reading.result = failure(collector.problem(), collector.recordLine());
            reading.oneFieldHolds = collector.oneFieldHolds();
            return reading;
        }
        const bool crBeforeLf = byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (isLineEnd(byte) && !crBeforeLf)
            ++line;
    }
    if (!parser.finish(collector)) {
        reading.result = failure(PairFileProblem::UnclosedQuote, collector.recordLine());
        return reading;
    }
    if (collector.problem() != PairFileProblem::None) {
        reading.result = failure(collector.problem(), collector.recordLine());
        reading.oneFieldHolds = collector.oneFieldHolds();
        return reading;
    }
    reading.fits = true;
    if (collector.emptyWordLine() != 0)
        reading.result = failure(PairFileProblem::EmptyWord, collector.emptyWordLine());
    else
        reading.result.pairs = collector.takePairs();
    return reading;
}

} // namespace

PairFileResult PairFile::parse(std::string_view bytes)
{
    // UTF-8 where it is UTF-8 or says so with its mark; Windows-1252 where it
    // is text (no NUL byte, no UTF-16 or UTF-32 mark) all of whose bytes that
    // code page defines.
    std::string converted;
    std::string_view text = bytes;
    const bool marked = text.starts_with(byteOrderMark);
    if (marked)
        text.remove_prefix(byteOrderMark.size());
    if (marked || isValidUtf8(text)) {
        if (const std::size_t line = firstLineNotUtf8(text))
            return failure(PairFileProblem::UnknownEncoding, line);
    } else if (startsWithWideMark(text)) {
        return failure(PairFileProblem::UnknownEncoding, 1);
    } else if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        return failure(PairFileProblem::UnknownEncoding, lineOf(text, nul));
    } else {
        std::size_t badByte = 0;
        if (!windows1252ToUtf8(text, converted, &badByte))
            return failure(PairFileProblem::UnknownEncoding, lineOf(text, badByte));
        text = converted;
    }

    Reading withCommas = readWith(text, ',');
    if (withCommas.fits)
        return std::move(withCommas.result);
    Reading others[] = {readWith(text, ';'), readWith(text, '\t')};
    for (Reading& reading : others) {
        if (reading.fits)
            return std::move(reading.result);
    }
    // None fits. A record that is one field holding a semicolon or a tab
    // tells what the file was meant to be separated by. Where that
    // separator goes wrong is named, unless the commas got further: then the
    // file is mostly comma-separated and the record that is not is at fault.
    PairFileResult result = std::move(withCommas.result);
    if (const char hinted = withCommas.oneFieldHolds) {
        PairFileResult& other = others[hinted == ';' ? 0 : 1].result;
        if (other.line >= result.line)
            result = std::move(other);
        result.seemsSeparatedBy = hinted;
    }
    return result;
}

PairFileResult PairFile::read(const std::filesystem::path& path)
{
    PairFileResult refused;
    refused.problem = PairFileProblem::Unreadable;
    // Without O_NONBLOCK a named pipe would hold the open until a writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        refused.systemError = std::strerror(errno);
        return refused;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0) {
        refused.systemError = std::strerror(errno);
        ::close(fd);
        return refused;
    }
    // A folder says so in the system's words, as reading it would.
    if (S_ISDIR(info.st_mode)) {
        refused.systemError = std::strerror(EISDIR);
        ::close(fd);
        return refused;
    }
    if (!S_ISREG(info.st_mode) || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        refused.problem = S_ISREG(info.st_mode) ? PairFileProblem::TooLarge : PairFileProblem::NotRegular;
        ::close(fd);
        return refused;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            refused.systemError = std::strerror(errno);
            ::close(fd);
            return refused;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() > maxBytes) {
            refused.problem = PairFileProblem::TooLarge;
            ::close(fd);
            return refused;
        }
    }
    ::close(fd);
    return parse(bytes);
}

namespace {

bool needsQuotes(std::string_view field)
{
    if (field.empty() || field.starts_with(byteOrderMark))
        return true;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    if (isBlank(field.front()) || isBlank(field.back()))
        return true;
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

void appendField(std::string& out, std::string_view field)
{
    if (!needsQuotes(field)) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::string PairFile::format(const std::vector<ReplacementPair>& pairs)
{
    std::string out;
    for (const ReplacementPair& pair : pairs) {
        appendField(out, pair.word);
        out += ',';
        appendField(out, pair.replacement);
        out += "\r\n";
    }
    return out;
}

} // namespace brisano
