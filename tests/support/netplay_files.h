// The netplay tool's file as tests see it: raw bytes, the three encodings,
// and the lines CUTF16File reads. Needs no test framework, so the fuzzer
// shares it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/wide_string.h"

// Bytes are kept in std::string: any value 0..255 per char.
std::string ReadBytes(const std::string& name);
void WriteBytes(const std::string& name, const std::string& bytes);
bool Exists(const std::string& name);

enum class Encoding
{
    littleEndian,
    bigEndian,
    eightBit
};
const char* NameOf(Encoding encoding);

// Code units as UTF-16 bytes, with the byte-order mark in front.
std::string MarkedUtf16(const CString& text, Encoding encoding);
// Code units as UTF-16LE bytes without a mark.
std::string Utf16Le(const CString& text);
// 8-bit text (each char 0..255) as the code units of the same values.
CString Widened(const std::string& text);

// Every line CUTF16File reads from the file.
std::vector<CString> ReadAllLines(const CString& name);

// What begins every port line.
inline constexpr char16_t kPortKeyPrefix[] = u"106=";
bool IsPortLine(const CString& line);

// Copies kLangFile to copy.txt with value after the key of every port line,
// in runs of lines (CopyLines) or one line at a time (CopyLinesOneByOne);
// returns the copy's bytes and where the reader stopped. The two must agree.
std::pair<std::string, int32_t> CopyWithPortSet(const CString& value, bool inRuns);

// gtest prints CString as numbers; this shows the text readably in failures.
std::string Printable(const CString& text);
std::string Printable(const std::vector<CString>& lines);
