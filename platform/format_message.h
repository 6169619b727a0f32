// System message formatting for templates whose only insert is a number.
#pragma once

#include "platform/wide_string.h"

// Formats a template whose inserts are all "%1!d!" (the first argument as a
// signed decimal) with number as that argument. On Windows this is the
// system's FormatMessageW; elsewhere the same inserts are filled in by hand.
CString FormatMessageNumber(const CString& messageTemplate, int number);
