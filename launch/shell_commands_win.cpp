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

void StartShellCommand(const char* commandLine)
{
    const std::string interpreter = SystemCommandInterpreter();
    StartProgram(commandLine, interpreter.c_str());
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

} // namespace

void OnKillExplorer()
{
    StartShellCommand(kKillShellCommandLine);
}

void OnStartExplorer()
{
    PVOID savedRedirection = nullptr;
    if (const auto disable = LookUpSystemFunction<DisableRedirection>(kDisableRedirectionFunction))
        disable(&savedRedirection);

    StartShellCommand(kStartShellCommandLine);

    if (const auto revert = LookUpSystemFunction<RevertRedirection>(kRevertRedirectionFunction))
        revert(savedRedirection);
}
