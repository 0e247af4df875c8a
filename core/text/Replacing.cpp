#include "core/text/Replacing.h"

#include "core/base/ShortBytes.h"
#include "core/text/WordFinder.h"
#include "core/base/WorkTicker.h"

#include <algorithm>

namespace brisano {

namespace {

// Room kept ahead of the write position, so a short copy may always write
// sixteen bytes.
constexpr std::size_t kSlack = kShortCopySlack;
constexpr std::size_t kStep = 4096;

// Appends to a string through a write position, growing it (and its room)
// only when needed; the string is cut to what was written at the end. Bytes
// the string already holds past the write position are written over.
class Appender
{
public:
    Appender(std::string& out, std::size_t at, std::size_t expected) : m_out(out), m_at(at)
    {
        m_out.reserve(m_at + expected + kSlack);
    }

    // The string grows a little ahead of the writes: growing it fills the
    // new bytes, best done while they are still in the cache.
    void append(const char* source, std::size_t n, bool readSixteen)
    {
        if (m_out.size() - m_at < n + kSlack)
            m_out.resize(m_at + n + kSlack + kStep);
        copyShort(m_out.data() + m_at, source, n, readSixteen);
        m_at += n;
    }

    std::size_t size() const { return m_at; }
    void finish() { m_out.resize(m_at); }
    void cutTo(std::size_t size) { m_out.resize(m_at = size); }

private:
    std::string& m_out;
    std::size_t m_at = 0;
};

} // namespace

std::optional<ReplaceStep> replaceInto(std::string_view input, bool final, const WordFinder& finder,
                                       std::string_view replacement, OutputAt output,
                                       std::vector<std::size_t>* sites, std::size_t outLimit,
                                       WorkTicker* ticker, std::optional<std::size_t> firstAt)
{
    const std::size_t oldSize = std::min(output.start, output.out.size());
    const std::size_t length = finder.word().size();
    ReplaceStep step;
    Appender appender(output.out, oldSize, input.size());
    // Whether sixteen bytes can be read from an offset in the input.
    const auto sixteenFrom = [&](std::size_t offset) { return offset + kSlack <= input.size(); };
    if (length == 0) {
        appender.append(input.data(), input.size(), false);
        step.consumed = input.size();
    } else {
        std::size_t at = firstAt ? *firstAt : finder.find(input, 0);
        while (at != std::string_view::npos) {
            appender.append(input.data() + step.consumed, at - step.consumed, sixteenFrom(step.consumed));
            if (sites)
                sites->push_back(appender.size());
            appender.append(replacement.data(), replacement.size(), false);
            ++step.count;
            if (ticker)
                ticker->advance(at + length - step.consumed);
            step.consumed = at + length;
            if (appender.size() > outLimit) {
                appender.cutTo(oldSize);
                return std::nullopt;
            }
            at = finder.find(input, step.consumed);
        }
        // Nothing that starts before this point can still be completed.
        std::size_t settled = input.size();
        if (!final)
            settled = input.size() >= length - 1 ? input.size() - (length - 1) : 0;
        if (settled > step.consumed) {
            appender.append(input.data() + step.consumed, settled - step.consumed, false);
            if (ticker)
                ticker->advance(settled - step.consumed);
            step.consumed = settled;
        }
    }
    if (appender.size() > outLimit) {
        appender.cutTo(oldSize);
        return std::nullopt;
    }
    appender.finish();
    return step;
}

} // namespace brisano
