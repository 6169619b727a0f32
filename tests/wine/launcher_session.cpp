#include "tests/wine/launcher_session.h"

#include <tlhelp32.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::wstring g_strLauncherPath;
std::wstring g_strStubPath;

namespace
{

std::vector<std::wstring> SplitFields(const std::wstring& line)
{
    std::vector<std::wstring> fields;
    std::wstringstream stream(line);
    std::wstring field;
    while (std::getline(stream, field, L'\t'))
        fields.push_back(field);
    return fields;
}

void SendKey(WORD virtualKey, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(INPUT));
}

struct CWindowSearch
{
    DWORD m_dwProcessId;
    std::vector<HWND> m_windows;
};

BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<CWindowSearch*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == search->m_dwProcessId && IsWindowVisible(window))
        search->m_windows.push_back(window);
    return TRUE;
}

} // namespace

std::wstring FromUtf8(const std::string& text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

std::wstring ToWindowsPath(const char* path)
{
    std::wstring wide = FromUtf8(path);
    if (!wide.empty() && wide[0] == L'/')
        wide = L"Z:" + wide; // Wine shows the Unix root as drive Z:
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

std::wstring WindowText(HWND window)
{
    wchar_t text[512] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    return text;
}

std::wstring ClassName(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId)
{
    CWindowSearch search{processId, {}};
    EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.m_windows;
}

HWND WaitForDialogOf(DWORD processId, HWND other, DWORD timeoutMs)
{
    HWND dialog = nullptr;
    WaitUntil(
        [&]
        {
            for (HWND window : VisibleWindowsOf(processId))
                if (window != other && ClassName(window) == L"#32770")
                    dialog = window;
            return dialog != nullptr;
        },
        timeoutMs);
    return dialog;
}

std::vector<DWORD> ProcessesNamed(const std::wstring& name)
{
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    {
        if (_wcsicmp(entry.szExeFile, name.c_str()) == 0)
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

// ---------------------------------------------------------------- CGameFolder

CGameFolder::CGameFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int s_nCounter = 0;
    m_strPath = std::wstring(temp) + L"skirmlet-game-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++s_nCounter);
    std::filesystem::remove_all(m_strPath);
    std::filesystem::create_directories(m_strPath);
}

CGameFolder::CGameFolder(const std::wstring& existingPath) : m_strPath(existingPath), m_bOwned(false) {}

CGameFolder::~CGameFolder()
{
    if (!m_bOwned)
        return;
    std::error_code ignored;
    // A stub may still be closing its log: give it a moment.
    for (int attempt = 0; attempt < 20 && std::filesystem::exists(m_strPath, ignored); ++attempt)
    {
        std::filesystem::remove_all(m_strPath, ignored);
        if (ignored)
            Sleep(100);
    }
}

void CGameFolder::AddStub(const std::wstring& name) const
{
    if (!CopyFileW(g_strStubPath.c_str(), PathOf(name).c_str(), FALSE))
        throw std::runtime_error("cannot copy the stub program");
}

void CGameFolder::AddStandardStubs() const
{
    AddStub(L"efz.exe");
    AddStub(L"EFZdotNET_EX-5.exe");
    AddStub(L"EFZdotNET_EX.exe");
}

void CGameFolder::WriteBytes(const std::wstring& name, const std::string& bytes) const
{
    std::ofstream file(std::filesystem::path(PathOf(name)), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string CGameFolder::ReadBytes(const std::wstring& name) const
{
    std::ifstream file(std::filesystem::path(PathOf(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool CGameFolder::Exists(const std::wstring& name) const
{
    return GetFileAttributesW(PathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<CStartRecord> CGameFolder::Starts() const
{
    std::vector<CStartRecord> records;
    std::wstringstream lines(FromUtf8(ReadBytes(L"started.log")));
    std::wstring line;
    while (std::getline(lines, line))
    {
        const std::vector<std::wstring> fields = SplitFields(line);
        if (fields.size() != 4)
            continue; // a record still being written
        records.push_back({fields[0], fields[1], fields[2], static_cast<DWORD>(std::stoul(fields[3]))});
    }
    return records;
}

std::vector<CStartRecord> CGameFolder::WaitForStarts(size_t count, DWORD timeoutMs) const
{
    WaitUntil([&] { return Starts().size() >= count; }, timeoutMs);
    return Starts();
}

// ------------------------------------------------------------------ CLauncher

CLauncher::CLauncher(const CGameFolder& folder)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + g_strLauncherPath + L"\"";
    if (!CreateProcessW(g_strLauncherPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.Path().c_str(), &startup, &info))
        throw std::runtime_error("cannot start the launcher");
    CloseHandle(info.hThread);
    m_hProcess = info.hProcess;
    m_dwProcessId = info.dwProcessId;

    WaitUntil(
        [&]
        {
            for (HWND window : Windows())
                if (ClassName(window) == L"#32770" && WindowText(window) == L"Skirmlet v0.5")
                    m_hDialog = window;
            return m_hDialog != nullptr;
        },
        30000);
    if (!m_hDialog)
        throw std::runtime_error("the launcher's dialog did not appear");
    m_dwThreadId = GetWindowThreadProcessId(m_hDialog, nullptr);
    WaitForInputIdle(m_hProcess, 10000);
    // Ready for a player once it is the active window with the focus in it.
    BringToFront();
    WaitUntil([&] { return Focus() != nullptr; }, 5000);
}

CLauncher::~CLauncher()
{
    if (IsRunning())
    {
        PostMessageW(m_hDialog, WM_CLOSE, 0, 0);
        if (!WaitForExit(5000))
            TerminateProcess(m_hProcess, 1);
        WaitForSingleObject(m_hProcess, 5000);
    }
    CloseHandle(m_hProcess);
}

bool CLauncher::IsRunning() const
{
    return WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT;
}

bool CLauncher::WaitForExit(DWORD timeoutMs) const
{
    return WaitForSingleObject(m_hProcess, timeoutMs) == WAIT_OBJECT_0;
}

void CLauncher::BringToFront() const
{
    // After a message box the dialog is enabled and activated again a moment
    // later; input sent before that is lost.
    WaitUntil([&] { return IsWindowEnabled(m_hDialog) != FALSE; }, 5000);
    SetForegroundWindow(m_hDialog);
    WaitUntil([&] { return GetForegroundWindow() == m_hDialog && Focus() != nullptr; }, 5000);
}

void CLauncher::ClickAt(HWND window) const
{
    RECT rect;
    GetWindowRect(window, &rect);
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    SetCursorPos(x, y);
    // Move, press and release as one batch, so the press cannot land before the move.
    INPUT inputs[3] = {};
    for (INPUT& input : inputs)
        input.type = INPUT_MOUSE;
    inputs[0].mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    inputs[0].mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof(INPUT));
}

void CLauncher::Click(int id) const
{
    BringToFront();
    ClickAt(Control(id));
}

void CLauncher::PressKey(WORD virtualKey) const
{
    BringToFront();
    SendKey(virtualKey, false);
    SendKey(virtualKey, true);
}

void CLauncher::Type(const std::wstring& text) const
{
    BringToFront();
    for (wchar_t c : text)
    {
        INPUT inputs[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wScan = c;
            inputs[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
        }
        SendInput(2, inputs, sizeof(INPUT));
    }
}

bool CLauncher::EnterText(int id, const std::wstring& text) const
{
    // Each step waits until the launcher shows the previous one, so no key
    // is sent before the field is ready for it.
    Click(id);
    if (!WaitUntil([&] { return Focus() == Control(id); }, 5000))
        return false;
    // Clear the field as a player would: select everything, press Delete.
    SendMessageW(Control(id), EM_SETSEL, 0, -1);
    PressKey(VK_DELETE);
    if (!WaitUntil([&] { return Text(id).empty(); }, 5000))
        return false;
    Type(text);
    return WaitUntil([&] { return Text(id) == text; }, 5000);
}

std::wstring CLauncher::Text(int id) const
{
    return WindowText(Control(id));
}

HWND CLauncher::Focus() const
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(m_dwThreadId, &info);
    return info.hwndFocus;
}

HWND CLauncher::WaitForFocusChange(HWND from, DWORD timeoutMs) const
{
    WaitUntil([&] { return Focus() != from; }, timeoutMs);
    return Focus();
}

std::vector<HWND> CLauncher::Windows() const
{
    return VisibleWindowsOf(m_dwProcessId);
}

HWND CLauncher::WaitForMessageBox(DWORD timeoutMs) const
{
    return WaitForDialogOf(m_dwProcessId, m_hDialog, timeoutMs);
}
