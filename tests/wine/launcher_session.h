// Drives the real Skirmlet.exe the way a player would: in a game folder of
// its own, through the mouse and the keyboard, and looks at what it started.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Set by main() from the command line.
extern std::wstring g_strLauncherPath;
extern std::wstring g_strStubPath;

std::wstring FromUtf8(const std::string& text);
std::wstring ToWindowsPath(const char* path);

struct CStartRecord
{
    std::wstring m_strProgram;
    std::wstring m_strCommandLine;
    std::wstring m_strFolder;
    DWORD m_dwProcessId = 0;
};

// A fresh temporary folder holding stub programs, removed afterwards; or a
// folder that is already there, left as it is.
class CGameFolder
{
public:
    CGameFolder();
    explicit CGameFolder(const std::wstring& existingPath);
    ~CGameFolder();
    CGameFolder(const CGameFolder&) = delete;
    CGameFolder& operator=(const CGameFolder&) = delete;

    const std::wstring& Path() const { return m_strPath; }
    std::wstring PathOf(const std::wstring& name) const { return m_strPath + L"\\" + name; }
    void AddStub(const std::wstring& name) const;
    void AddStandardStubs() const; // efz.exe and both netplay tools
    void WriteBytes(const std::wstring& name, const std::string& bytes) const;
    std::string ReadBytes(const std::wstring& name) const;
    bool Exists(const std::wstring& name) const;

    std::vector<CStartRecord> Starts() const;
    // Polls until 'count' starts are recorded; returns what is there at the deadline.
    std::vector<CStartRecord> WaitForStarts(size_t count, DWORD timeoutMs = 20000) const;

private:
    std::wstring m_strPath;
    bool m_bOwned = true;
};

class CLauncher
{
public:
    explicit CLauncher(const CGameFolder& folder);
    ~CLauncher();
    CLauncher(const CLauncher&) = delete;
    CLauncher& operator=(const CLauncher&) = delete;

    HWND Dialog() const { return m_hDialog; }
    HWND Control(int id) const { return GetDlgItem(m_hDialog, id); }
    DWORD ProcessId() const { return m_dwProcessId; }
    bool IsRunning() const;

    void Click(int id) const;
    void ClickAt(HWND window) const;
    void PressKey(WORD virtualKey) const;
    void Type(const std::wstring& text) const;
    // Clicks into the field and types 'text' in place of its content; false
    // when the field never showed it.
    bool EnterText(int id, const std::wstring& text) const;
    std::wstring Text(int id) const;
    HWND Focus() const;
    HWND WaitForFocusChange(HWND from, DWORD timeoutMs = 5000) const;

    // Visible top-level windows of the launcher's process.
    std::vector<HWND> Windows() const;
    // A message box of the launcher: a visible dialog window other than the main one.
    HWND WaitForMessageBox(DWORD timeoutMs = 15000) const;
    bool WaitForExit(DWORD timeoutMs = 15000) const;

private:
    void BringToFront() const;

    HANDLE m_hProcess = nullptr;
    DWORD m_dwProcessId = 0;
    DWORD m_dwThreadId = 0;
    HWND m_hDialog = nullptr;
};

std::wstring WindowText(HWND window);
// Visible top-level windows of a process.
std::vector<HWND> VisibleWindowsOf(DWORD processId);
// A visible dialog window (a message box, say) of the process other than
// 'other', waited for; null when none showed in time.
HWND WaitForDialogOf(DWORD processId, HWND other = nullptr, DWORD timeoutMs = 15000);
std::wstring ClassName(HWND window);
// Processes whose image name is 'name', case-insensitively.
std::vector<DWORD> ProcessesNamed(const std::wstring& name);

// Polls 'condition' until it holds or the time is up; returns its last answer.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 15000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition())
    {
        if (GetTickCount64() >= deadline)
            return condition();
        Sleep(50);
    }
    return true;
}
