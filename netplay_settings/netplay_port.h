// Hands the network port to the netplay tool through its own text file.
#pragma once

#include "platform/wide_string.h"

// The netplay tool's file and the copy that replaces it, both relative to
// the current working directory.
inline constexpr char16_t kLangFile[] = u"lang_0.txt";
inline constexpr char16_t kLangTempFile[] = u"lang_0_temp.txt";

// The setting number of the port line "106=<port>".
inline constexpr int kPortKey = 106;

// Rewrites kLangFile as UTF-16LE with CR LF after every line, with value
// after the "106=" of every port line, and puts the result in its place in
// one atomic step. Raises CFileException on any file failure; kLangFile then
// keeps its old content.
void SetNetplayPort(const CString& value);
