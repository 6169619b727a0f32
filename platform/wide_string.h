// Text types shared by every layer.
//
// Wide text is UTF-16 on every platform, so the netplay file's code units
// survive unchanged; on Windows it is handed to the W functions as wchar_t.
// Narrow text is 8-bit text in the thread's ANSI code page.
#pragma once

#include <string>

using CString = std::u16string;

// Wide -> 8-bit with the calling thread's ANSI code page; characters the code
// page cannot represent become its default character. Off Windows the code
// page is taken to be Latin-1 with '?' as the default character.
std::string ToAnsi(const CString& text);

// 8-bit (thread ANSI code page) -> wide.
CString FromAnsi(const std::string& text);

// 'text' with every 'from' replaced by 'to', left to right; replaced text is
// not searched again.
CString ReplaceAll(CString text, const CString& from, const CString& to);

#ifdef _WIN32
#include <cwchar>
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

inline const wchar_t* AsWide(const CString& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// For W functions that fill a buffer: the string's own storage.
inline wchar_t* AsWideBuffer(CString& text)
{
    return reinterpret_cast<wchar_t*>(text.data());
}

inline CString FromWide(const wchar_t* text)
{
    return CString(reinterpret_cast<const char16_t*>(text));
}
#endif
