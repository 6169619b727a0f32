// How typed text becomes netplay tool command lines. No checks, no trimming,
// no quoting: the netplay tool gets exactly what the player typed.
#pragma once

#include <string>

#include "platform/wide_string.h"

struct CJoinTarget
{
    CString m_strHost;
    CString m_strPort; // empty: the address carried no port
};

// Splits at the first colon; a leading colon is part of the host.
CJoinTarget SplitJoinAddress(const CString& address);

std::string HostCommandLine(const std::string& tool);
std::string JoinCommandLine(const std::string& tool, const std::string& host);
