// A dry run hands on each file's new content: byte for byte what a real run
// writes, whether the file is worked on whole or in pieces, and also when a
// streamed file turns out not to be UTF-8 and goes through a second time.
#include "TempFolder.h"

#include "core/run/ContentSink.h"
#include "core/run/RunReplacement.h"
#include "core/run/RunObserver.h"
#include "core/run/RunRequest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace brisano;

namespace {

// Keeps the last pass's content of each row, as the row's report names it.
class KeptContent final : public ContentSink, public RunObserver
{
public:
    void started() override
    {
        m_current.clear();
        ++m_passes;
    }
    void write(std::string_view piece) override { m_current.append(piece); }
    void rowFinished(const RowReport& report) override
    {
        if (rewritten(report.outcome))
            m_content[report.path] = m_current;
        m_current.clear();
    }

    const std::map<std::string, std::string>& content() const { return m_content; }
    int passes() const { return m_passes; }

private:
    std::string m_current;
    std::map<std::string, std::string> m_content;
    int m_passes = 0;
};

RunRequest requestFor(const std::vector<std::string>& paths)
{
    RunRequest request;
    request.paths = paths;
    request.pairs = {{"gammal", "ny"}, {"rad\r\nslut", "ett"}, {"år", "dag\r\nnatt"}};
    return request;
}

} // namespace

TEST(DryRunContent, IsWhatTheRealRunWrites)
{
    RunSettings inMemory;
    RunSettings streamed;
    streamed.inMemoryBytes = 8;
    streamed.inMemoryFewPairsBytes = 8;
    streamed.streamPieceBytes = 3;
    const std::vector<std::pair<std::string, std::string>> files{
        {"crlf.txt", "gammal\r\nrad\r\nslut\r\n"},
        {"lf.txt", "gammal\nny\n"},
        {"ensam-cr.txt", "ett\rgammal\r"},
        {"inget-slut.txt", "ett år"},
        {"tom.txt", ""},
        // Windows-1252 late in the file: a streamed pass taken for UTF-8 is
        // dropped and done again.
        {"cp1252.txt", "gammal gammal gammal gammal \xE5r\r\n"},
    };
    for (const RunSettings& base : {inMemory, streamed}) {
        TempFolder dryFolder;
        TempFolder realFolder;
        std::vector<std::string> dryPaths;
        std::vector<std::string> realPaths;
        for (const auto& [name, bytes] : files) {
            dryPaths.push_back(dryFolder.write(name, bytes));
            realPaths.push_back(realFolder.write(name, bytes));
        }
        KeptContent kept;
        RunSettings dry = base;
        dry.dryRun = true;
        dry.dryRunContent = &kept;
        runReplacement(requestFor(dryPaths), &kept, dry);
        runReplacement(requestFor(realPaths), nullptr, base);

        ASSERT_EQ(kept.content().size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(readFileBytes(dryPaths[i]), files[i].second) << files[i].first;
            ASSERT_TRUE(kept.content().contains(dryPaths[i])) << files[i].first;
            EXPECT_EQ(kept.content().at(dryPaths[i]), readFileBytes(realPaths[i])) << files[i].first;
        }
        if (&base == &streamed) {
            EXPECT_GT(kept.passes(), static_cast<int>(files.size())) << "no file went through twice";
        }
    }
}

TEST(DryRunContent, RealRunHandsNothingOn)
{
    TempFolder folder;
    KeptContent kept;
    RunSettings settings;
    settings.dryRunContent = &kept;
    runReplacement(requestFor({folder.write("a.txt", "gammal\r\n")}), &kept, settings);
    EXPECT_EQ(kept.passes(), 0);
    EXPECT_EQ(readFileBytes(folder.path("a.txt")), "ny\r\n");
}
