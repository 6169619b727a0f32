#include "launch/command_lines.h"

CJoinTarget SplitJoinAddress(const CString& address)
{
    const size_t colon = address.find(u':');
    if (colon == CString::npos || colon == 0)
        return {address, CString()};
    return {address.substr(0, colon), address.substr(colon + 1)};
}

std::string HostCommandLine(const std::string& tool)
{
    return tool + " -0";
}

std::string JoinCommandLine(const std::string& tool, const std::string& host)
{
    return tool + " " + host;
}
