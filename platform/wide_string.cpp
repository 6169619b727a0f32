/*
 * Converts between UTF-16 and 8-bit text. On Windows it uses the thread's ANSI code page, first
 * asking each conversion for its output length and then converting into a string of exactly that
 * size. Elsewhere the bytes are treated as Latin-1. ReplaceAll is shared by both platforms.
 */
#include "platform/wide_string.h"

#ifdef _WIN32
#include <windows.h>

std::string ToAnsi(const CString& text)
{
    // Empty input returns early, because the conversion calls report failure for a length of zero.
    if (text.empty())
        return {};
    const int wideLength = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(CP_THREAD_ACP, 0, AsWide(text), wideLength, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, AsWide(text), wideLength, result.data(), size, nullptr, nullptr);
    return result;
}

CString FromAnsi(const std::string& text)
{
    if (text.empty())
        return {};
    const int narrowLength = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), narrowLength, nullptr, 0);
    CString wide(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), narrowLength, AsWideBuffer(wide), size);
    return wide;
}

#else

std::string ToAnsi(const CString& text)
{
    std::string result;
    result.reserve(text.size());
    // A unit above 0xFF has no Latin-1 byte; for example, U+20AC becomes '?'.
    for (char16_t unit : text)
        result.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    return result;
}

CString FromAnsi(const std::string& text)
{
    CString result;
    result.reserve(text.size());
    for (char byte : text)
        result.push_back(static_cast<unsigned char>(byte));
    return result;
}

#endif

CString ReplaceAll(CString text, const CString& from, const CString& to)
{
    // The next search starts at at + to.size(), which skips the inserted text. For example,
    // replacing "a" with "aa" in "a" gives "aa" and stops there.
    for (size_t at = text.find(from); at != CString::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
