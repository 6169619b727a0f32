// Runs the real shell commands inside the test's own Wine prefix, where
// explorer.exe is Wine's desktop process.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/wine/launcher_session.h"

namespace
{

void EndProcesses(const std::vector<DWORD>& processIds)
{
    for (DWORD id : processIds)
    {
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id))
        {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
}

TEST(ShellCommands, KillEndsTheShellAndStartBringsItBack)
{
    CGameFolder folder;
    // A stray cmd.exe in the game folder must not be what runs the commands.
    folder.AddStub(L"cmd.exe");
    CLauncher launcher(folder);
    ASSERT_TRUE(WaitUntil([] { return !ProcessesNamed(L"explorer.exe").empty(); }, 20000))
        << "the prefix's shell should be running";

    launcher.Click(IDC_KILL_EXPLORER);
    EXPECT_TRUE(WaitUntil([] { return ProcessesNamed(L"explorer.exe").empty(); }, 30000))
        << "taskkill should end every explorer.exe";

    launcher.Click(IDC_START_EXPLORER);
    EXPECT_TRUE(WaitUntil([] { return !ProcessesNamed(L"explorer.exe").empty(); }, 30000))
        << "start explorer should bring the shell back";

    EXPECT_TRUE(folder.Starts().empty()) << "the game folder's cmd.exe ran";
    EXPECT_TRUE(launcher.IsRunning());
    EndProcesses(ProcessesNamed(L"explorer.exe"));
}

} // namespace
