#pragma once

#include <windows.h>

#include "platform/wide_string.h"

// The executable's file name without its extension: the title of every
// message box the program shows.
CString GetAppName();

// The text a message box shows for the exception being handled.
CString DescribeCurrentException();

// Shows the exception being handled in a stop-icon message box owned by 'owner'.
// Call only from inside a catch block. Never throws.
void ReportCurrentException(HWND owner) noexcept;
