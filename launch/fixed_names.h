// Every fixed name the launch commands use: the programs and shell command
// lines they start, and the system functions the shell start looks up at run
// time. Program names are relative: they resolve against the working
// directory, which is why the launcher has to be started from the game folder.
#pragma once

#include <array>

inline constexpr std::array<const char*, 2> kNetplayToolNames = {
    "EFZdotNET_EX-5.exe",
    "EFZdotNET_EX.exe",
};

inline constexpr const char* kGameProgram = "efz.exe";

inline constexpr const char* kKillShellCommandLine = "cmd /c \"taskkill /f /im explorer.exe\"";
inline constexpr const char* kStartShellCommandLine = "cmd /c \"start explorer\"";

// File-system redirection is switched off around the shell start so that a
// 32-bit launcher on 64-bit Windows starts the native shell.
inline constexpr const wchar_t* kSystemLibrary = L"kernel32.dll";
inline constexpr const char* kDisableRedirectionFunction = "Wow64DisableWow64FsRedirection";
inline constexpr const char* kRevertRedirectionFunction = "Wow64RevertWow64FsRedirection";
