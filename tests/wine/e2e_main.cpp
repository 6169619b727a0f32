// End-to-end tests of Skirmlet.exe under Wine.
//   e2e_tests SKIRMLET_EXE STUB_EXE [gtest options]
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/wine/launcher_session.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: e2e_tests SKIRMLET_EXE STUB_EXE [gtest options]\n");
        return 2;
    }
    g_strLauncherPath = ToWindowsPath(argv[1]);
    g_strStubPath = ToWindowsPath(argv[2]);
    // Started programs inherit this: the stubs record and exit without a window.
    SetEnvironmentVariableW(L"SKIRMLET_STUB_QUIET", L"1");
    return RUN_ALL_TESTS();
}
