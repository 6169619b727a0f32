#include "launch/program_starter.h"

#include <windows.h>

#include <cstring>

static_assert(sizeof(void*) != 4 || sizeof(STARTUPINFOA) == 68, "STARTUPINFOA is 68 bytes on Win32");

void StartProgram(const char* commandLine, const char* applicationName)
{
    CProgramStart(commandLine, applicationName).Start();
}

CProgramStart::CProgramStart(const char* commandLine, const char* applicationName)
{
    if (commandLine)
        m_commandLine.assign(commandLine, commandLine + std::strlen(commandLine) + 1);
    if (applicationName)
        m_applicationName = applicationName;
}

void CProgramStart::Start() noexcept
{
    STARTUPINFOA startupInfo{};
    startupInfo.cb = sizeof(startupInfo);
    PROCESS_INFORMATION processInfo{};
    if (CreateProcessA(m_applicationName ? m_applicationName->c_str() : nullptr,
                       m_commandLine.empty() ? nullptr : m_commandLine.data(), nullptr, nullptr, FALSE, 0,
                       nullptr, nullptr, &startupInfo, &processInfo))
    {
        // Never waited for: the program lives on its own.
        CloseHandle(processInfo.hThread);
        CloseHandle(processInfo.hProcess);
    }
}
