#include "launch/commands.h"

#include <windows.h>

#include <string>

#include "launch/fixed_names.h"
#include "launch/program_starter.h"

namespace
{

// The real command interpreter, by full path: a bare "cmd" would be looked
// for in the launcher's own folder first, where any stray cmd.exe would win.
std::string SystemCommandInterpreter()
{
    char systemFolder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(systemFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return "cmd.exe"; // cannot happen on a working system; let the start fail quietly
    return std::string(systemFolder, length) + "\\cmd.exe";
}

// A command line for the system's own interpreter, ready to start.
CProgramStart ShellCommand(const char* commandLine)
{
    return CProgramStart(commandLine, SystemCommandInterpreter().c_str());
}

template <typename Function>
Function LookUpSystemFunction(const char* name)
{
    const HMODULE library = GetModuleHandleW(kSystemLibrary);
    if (!library)
        return nullptr;
    // Through void(*)() because FARPROC's own signature means nothing here.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

using DisableRedirection = BOOL(WINAPI*)(PVOID* oldValue);
using RevertRedirection = BOOL(WINAPI*)(PVOID oldValue);

// File-system redirection switched off for this thread while it lives, where
// the system has the switch. It is switched back however the scope ends:
// left off, a later load of a system DLL on this thread could fail.
class CRedirectionOff
{
public:
    CRedirectionOff() noexcept
    {
        if (const auto disable = LookUpSystemFunction<DisableRedirection>(kDisableRedirectionFunction))
            disable(&m_pSavedValue);
    }
    ~CRedirectionOff()
    {
        if (const auto revert = LookUpSystemFunction<RevertRedirection>(kRevertRedirectionFunction))
            revert(m_pSavedValue);
    }
    CRedirectionOff(const CRedirectionOff&) = delete;
    CRedirectionOff& operator=(const CRedirectionOff&) = delete;

private:
    PVOID m_pSavedValue = nullptr;
};

} // namespace

void OnKillExplorer()
{
    ShellCommand(kKillShellCommandLine).Start();
}

void OnStartExplorer()
{
    // Everything that needs memory is made first, so that nothing can throw
    // while redirection is off.
    CProgramStart start = ShellCommand(kStartShellCommandLine);
    const CRedirectionOff redirectionOff;
    start.Start();
}
