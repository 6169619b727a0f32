// Host and Join through a recording StartProgram: this test program supplies
// the starter that the launcher's library leaves to the platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launch/command_lines.h"
#include "launch/commands.h"
#include "launch/program_starter.h"
#include "platform/file_exception.h"
#include "tests/support/file_test_fixture.h"

namespace
{

struct CStart
{
    std::optional<std::string> m_commandLine;
    std::optional<std::string> m_applicationName;
};
std::vector<CStart> g_starts;

} // namespace

void StartProgram(const char* commandLine, const char* applicationName)
{
    CStart start;
    if (commandLine)
        start.m_commandLine = commandLine;
    if (applicationName)
        start.m_applicationName = applicationName;
    g_starts.push_back(start);
}

namespace
{

const std::string kOriginal = MarkedUtf16(u"105=x\r\n106=77\r\n107=y\r\n", Encoding::littleEndian);

std::string Rewritten(const CString& text)
{
    return MarkedUtf16(text, Encoding::littleEndian);
}

// Runs each test in a fresh game folder holding the sample lang_0.txt.
class NetplayCommandsTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        WriteBytes("lang_0.txt", kOriginal);
        g_starts.clear();
    }
};

TEST_F(NetplayCommandsTest, HostWritesThePortThenStartsTheToolAsHost)
{
    HostGame(u"EFZdotNET_EX.exe", u"88");
    EXPECT_EQ(ReadBytes("lang_0.txt"), Rewritten(u"105=x\r\n106=88\r\n107=y\r\n"));
    ASSERT_EQ(g_starts.size(), 1u);
    EXPECT_EQ(g_starts[0].m_commandLine, "EFZdotNET_EX.exe -0");
    EXPECT_EQ(g_starts[0].m_applicationName, "EFZdotNET_EX.exe");
}

struct JoinCase
{
    const char16_t* m_address;
    const char* m_commandLine;
    const char16_t* m_fileAfter; // null: the file is not touched
};

class JoinTest : public NetplayCommandsTest, public ::testing::WithParamInterface<JoinCase>
{
};

TEST_P(JoinTest, WritesOnlyAGivenPortAndStartsTheToolWithTheHost)
{
    const JoinCase& c = GetParam();
    const CJoinTarget target = SplitJoinAddress(c.m_address);
    JoinGame(u"EFZdotNET_EX-5.exe", target.m_strHost, target.m_strPort);

    EXPECT_EQ(ReadBytes("lang_0.txt"), c.m_fileAfter ? Rewritten(c.m_fileAfter) : kOriginal);
    ASSERT_EQ(g_starts.size(), 1u);
    EXPECT_EQ(g_starts[0].m_commandLine, c.m_commandLine);
    EXPECT_EQ(g_starts[0].m_applicationName, "EFZdotNET_EX-5.exe");
}

INSTANTIATE_TEST_SUITE_P(Addresses, JoinTest,
                         ::testing::Values(JoinCase{u"127.0.0.1:88", "EFZdotNET_EX-5.exe 127.0.0.1",
                                                    u"105=x\r\n106=88\r\n107=y\r\n"},
                                           JoinCase{u"127.0.0.1", "EFZdotNET_EX-5.exe 127.0.0.1", nullptr},
                                           JoinCase{u"1.2.3.4:", "EFZdotNET_EX-5.exe 1.2.3.4", nullptr},
                                           JoinCase{u":88", "EFZdotNET_EX-5.exe :88", nullptr},
                                           JoinCase{u"a:b:c", "EFZdotNET_EX-5.exe a",
                                                    u"105=x\r\n106=b:c\r\n107=y\r\n"}));

TEST_F(NetplayCommandsTest, AFileErrorStopsTheCommandBeforeAnythingStarts)
{
    std::filesystem::remove("lang_0.txt");
    const std::function<void()> commands[] = {
        [] { HostGame(u"EFZdotNET_EX-5.exe", u"88"); },
        [] { JoinGame(u"EFZdotNET_EX-5.exe", u"127.0.0.1", u"88"); },
    };
    for (const auto& command : commands)
    {
        const CFileException error = ExpectFileError(command);
        EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(error.GetErrorMessage(), u"lang_0.txt was not found.");
    }
    EXPECT_TRUE(g_starts.empty());
    EXPECT_FALSE(Exists("lang_0_temp.txt"));
}

} // namespace
