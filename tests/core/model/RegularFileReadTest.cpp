#include "core/model/RegularFileRead.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using qx::fs::readRegularFile;

// The buffer starts at the size the file system reports: a file that holds
// more than it reports (procfs reports 0 bytes) is read whole all the same,
// up to the cap.
TEST (RegularFileRead, AFileHoldingMoreThanItReportsIsReadWhole)
{
    const juce::File maps ("/proc/self/maps");
    if (! maps.existsAsFile() || maps.getSize() != 0)
        GTEST_SKIP() << "no procfs file that reports 0 bytes";

    const auto read = readRegularFile (maps, 16 << 20, (16 << 20) + 1);
    EXPECT_TRUE (read.problem.isEmpty()) << read.problem;
    EXPECT_TRUE (read.whole);
    const auto text = juce::String::createStringFromData (read.bytes.getData(), (int) read.bytes.getSize());
    EXPECT_GT (juce::StringArray::fromLines (text.trimEnd()).size(), 10) << text;
}

// A worker whose owner is going asks the read to stop: it ends at once,
// with nothing read.
TEST (RegularFileRead, AStoppedReadEndsWithNothing)
{
    qx::fs::test::TempFolder folder;
    const auto file = folder.write ("take.wav", std::vector<std::uint8_t> (1 << 16, 7));

    int asked = 0;
    const auto stopped = readRegularFile (file, 1 << 20, (1 << 20) + 1, false, [&] { return ++asked > 0; });
    EXPECT_EQ (stopped.problem, "stopped");
    EXPECT_EQ (stopped.bytes.getSize(), 0u);
    EXPECT_EQ (asked, 1);

    const auto whole = readRegularFile (file, 1 << 20, (1 << 20) + 1, false, [] { return false; });
    EXPECT_TRUE (whole.problem.isEmpty()) << whole.problem;
    EXPECT_TRUE (whole.whole);
    EXPECT_EQ (whole.bytes.getSize(), (size_t) 1 << 16);
}
