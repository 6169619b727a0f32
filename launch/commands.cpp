#include "launch/commands.h"

#include <string>

#include "launch/command_lines.h"
#include "launch/fixed_names.h"
#include "launch/program_starter.h"
#include "netplay_settings/netplay_port.h"

void OnPlayGame()
{
    StartProgram(kGameProgram, kGameProgram);
}

void HostGame(const CString& tool, const CString& port)
{
    SetNetplayPort(port);
    const std::string toolName = ToAnsi(tool);
    StartProgram(HostCommandLine(toolName).c_str(), toolName.c_str());
}

void JoinGame(const CString& tool, const CString& host, const CString& port)
{
    if (!port.empty())
        SetNetplayPort(port);
    const std::string toolName = ToAnsi(tool);
    StartProgram(JoinCommandLine(toolName, ToAnsi(host)).c_str(), toolName.c_str());
}
