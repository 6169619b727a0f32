#include "launch/program_starter.h"

#include <windows.h>

#include <cstring>
#include <vector>

static_assert(sizeof(void*) != 4 || sizeof(STARTUPINFOA) == 68, "STARTUPINFOA is 68 bytes on Win32");

void StartProgram(const char* commandLine, const char* applicationName)
{
    // CreateProcessA may write into the command line, so it gets its own copy.
    std::vector<char> commandLineCopy;
    if (commandLine)
        commandLineCopy.assign(commandLine, commandLine + std::strlen(commandLine) + 1);

    STARTUPINFOA startupInfo{};
    startupInfo.cb = sizeof(startupInfo);
    PROCESS_INFORMATION processInfo{};
    if (CreateProcessA(applicationName, commandLine ? commandLineCopy.data() : nullptr, nullptr, nullptr,
                       FALSE, 0, nullptr, nullptr, &startupInfo, &processInfo))
    {
        // Never waited for: the program lives on its own.
        CloseHandle(processInfo.hThread);
        CloseHandle(processInfo.hProcess);
    }
}
