#include <gtest/gtest.h>

#include "launch/command_lines.h"

namespace
{

struct SplitCase
{
    const char16_t* m_address;
    const char16_t* m_host;
    const char16_t* m_port;
};

class SplitJoinAddressTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitJoinAddressTest, SplitsAtTheFirstColonUnlessItLeads)
{
    const SplitCase& c = GetParam();
    const CJoinTarget target = SplitJoinAddress(c.m_address);
    EXPECT_EQ(target.m_strHost, CString(c.m_host));
    EXPECT_EQ(target.m_strPort, CString(c.m_port));
}

INSTANTIATE_TEST_SUITE_P(Addresses, SplitJoinAddressTest,
                         ::testing::Values(SplitCase{u"127.0.0.1:88", u"127.0.0.1", u"88"},
                                           SplitCase{u"127.0.0.1", u"127.0.0.1", u""},
                                           SplitCase{u"1.2.3.4:", u"1.2.3.4", u""},
                                           SplitCase{u":88", u":88", u""}, SplitCase{u"a:b:c", u"a", u"b:c"},
                                           SplitCase{u" host :88 ", u" host ", u"88 "},
                                           SplitCase{u"::1", u"::1", u""}, SplitCase{u"x", u"x", u""}));

TEST(CommandLines, HostAppendsTheHostSwitch)
{
    EXPECT_EQ(HostCommandLine("EFZdotNET_EX-5.exe"), "EFZdotNET_EX-5.exe -0");
    EXPECT_EQ(HostCommandLine("EFZdotNET_EX.exe"), "EFZdotNET_EX.exe -0");
}

TEST(CommandLines, JoinPassesTheHostExactlyAsTyped)
{
    EXPECT_EQ(JoinCommandLine("EFZdotNET_EX-5.exe", "127.0.0.1"), "EFZdotNET_EX-5.exe 127.0.0.1");
    EXPECT_EQ(JoinCommandLine("EFZdotNET_EX.exe", " a b "), "EFZdotNET_EX.exe  a b ");
    EXPECT_EQ(JoinCommandLine("EFZdotNET_EX.exe", ":88"), "EFZdotNET_EX.exe :88");
}

} // namespace
