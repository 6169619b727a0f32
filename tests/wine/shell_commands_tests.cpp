// Runs the real shell commands inside the test's own Wine prefix, where
// explorer.exe is Wine's desktop process. Wine may bring its desktop process
// back on its own when a program needs it, so "ended" means every shell
// process that ran before has ended, and "started" means a shell process
// shows a window again (Wine's explorer opens its browser window when run
// without arguments, as "start explorer" does).
#include <gtest/gtest.h>

#include <algorithm>

#include "res/resource.h"
#include "tests/wine/launcher_session.h"

namespace
{

std::vector<HANDLE> OpenProcesses(const std::vector<DWORD>& processIds)
{
    std::vector<HANDLE> handles;
    for (DWORD id : processIds)
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id))
            handles.push_back(process);
    return handles;
}

void CloseHandles(const std::vector<HANDLE>& handles)
{
    for (HANDLE handle : handles)
        CloseHandle(handle);
}

struct CShellWindowSearch
{
    std::vector<DWORD> m_shellProcesses;
    bool m_bFound = false;
};

BOOL CALLBACK FindShellWindow(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<CShellWindowSearch*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (IsWindowVisible(window) &&
        std::find(search->m_shellProcesses.begin(), search->m_shellProcesses.end(), processId) !=
            search->m_shellProcesses.end())
        search->m_bFound = true;
    return TRUE;
}

bool ShellShowsAWindow()
{
    CShellWindowSearch search{ProcessesNamed(L"explorer.exe")};
    EnumWindows(FindShellWindow, reinterpret_cast<LPARAM>(&search));
    return search.m_bFound;
}

TEST(ShellCommands, KillEndsTheShellAndStartBringsItBack)
{
    CGameFolder folder;
    // A stray cmd.exe in the game folder must not be what runs the commands.
    folder.AddStub(L"cmd.exe");
    CLauncher launcher(folder);
    ASSERT_TRUE(WaitUntil([] { return !ProcessesNamed(L"explorer.exe").empty(); }, 20000))
        << "the prefix's shell should be running";
    const std::vector<HANDLE> shells = OpenProcesses(ProcessesNamed(L"explorer.exe"));
    ASSERT_FALSE(shells.empty());
    ASSERT_FALSE(ShellShowsAWindow()) << "nothing to tell the started shell by";

    launcher.Click(IDC_KILL_EXPLORER);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(shells.size()), shells.data(), TRUE, 30000),
              static_cast<DWORD>(WAIT_OBJECT_0))
        << "taskkill should end every explorer.exe";
    CloseHandles(shells);

    launcher.Click(IDC_START_EXPLORER);
    EXPECT_TRUE(WaitUntil(ShellShowsAWindow, 30000)) << "start explorer should bring the shell back";

    EXPECT_TRUE(folder.Starts().empty()) << "the game folder's cmd.exe ran";
    EXPECT_TRUE(launcher.IsRunning());

    const std::vector<HANDLE> started = OpenProcesses(ProcessesNamed(L"explorer.exe"));
    for (HANDLE shell : started)
        TerminateProcess(shell, 0);
    WaitForMultipleObjects(static_cast<DWORD>(started.size()), started.data(), TRUE, 5000);
    CloseHandles(started);
}

} // namespace
