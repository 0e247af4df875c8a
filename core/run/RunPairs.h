#pragma once

#include "core/text/PairApplier.h"
#include "core/run/TargetFile.h"
#include "core/text/TextPair.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brisano {

// The run's pairs in one encoding, made once, when a file first needs them:
// in UTF-8 they are the run's own views, in Windows-1252 views of converted
// copies. A run's pairs do not change while it works.
class EncodedPairs
{
public:
    explicit EncodedPairs(bool utf8) : m_utf8(utf8) { }

    // source: the pairs in UTF-8, which must outlive this.
    std::optional<FileFailure> take(const std::vector<TextPair>& source);
    const std::vector<TextPair>& pairs() const { return *m_pairs; }
    // After a failed take(): the index of the first pair that cannot be
    // written in this encoding.
    std::size_t failedPair() const { return m_failedPair; }
    bool sameAs(const EncodedPairs& other) const;

private:
    std::optional<FileFailure> make(const std::vector<TextPair>& source);

    bool m_utf8 = true;
    bool m_made = false;
    std::optional<FileFailure> m_failure;
    std::size_t m_failedPair = SIZE_MAX;
    std::string m_texts; // Windows-1252: word, replacement, word, ... back to back
    std::vector<TextPair> m_converted;
    const std::vector<TextPair>* m_pairs = &m_converted; // the source in UTF-8
};

// The run's pairs in both encodings, each with an applier of its own, so
// files that alternate between the two keep their pairs' search tables.
class RunPairs
{
public:
    // source, the pairs in UTF-8, must outlive this.
    explicit RunPairs(const std::vector<TextPair>& source)
        : m_source(source)
    {}

    // The pairs in one encoding, made on first need; a failure when a pair
    // cannot be written in it.
    std::optional<FileFailure> take(bool utf8) { return (utf8 ? m_utf8 : m_windows1252).take(m_source); }
    const EncodedPairs& encoded(bool utf8) const { return utf8 ? m_utf8 : m_windows1252; }
    // After an Encoding failure: the first pair that cannot be written in
    // the file's encoding. Pairs that are not UTF-8 fail a UTF-8 file; a file
    // in Windows-1252 fails on a pair that has no Windows-1252 form.
    std::size_t failedPair() const
    {
        return m_utf8.failedPair() != SIZE_MAX ? m_utf8.failedPair() : m_windows1252.failedPair();
    }
    // The applier for one encoding, given its pairs the first time (after
    // take()): they do not change while the run works, so they are not
    // compared again for every file.
    PairApplier& applier(bool utf8);
    // The applier for one encoding once it has its pairs; null before.
    const PairApplier* readyApplier(bool utf8) const
    {
        const bool set = utf8 ? m_utf8ApplierSet : m_windows1252ApplierSet;
        return set ? &(utf8 ? m_utf8Applier : m_windows1252Applier) : nullptr;
    }

private:
    const std::vector<TextPair>& m_source;
    EncodedPairs m_utf8{true};
    EncodedPairs m_windows1252{false};
    PairApplier m_utf8Applier;
    PairApplier m_windows1252Applier;
    bool m_utf8ApplierSet = false;
    bool m_windows1252ApplierSet = false;
};

} // namespace brisano
