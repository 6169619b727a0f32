// Helpers shared by the netplay tests: a scratch working folder, raw file
// bytes and the three encodings of the netplay tool's file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/wide_string.h"

// A fresh empty folder made the working directory for one test; the previous
// working directory comes back and the folder is removed afterwards.
class ScratchFolderTest : public ::testing::Test
{
protected:
    ScratchFolderTest();
    ~ScratchFolderTest() override;

    // The absolute path a file of this folder is reported under.
    CString FullPathOf(const std::string& name) const;

    std::filesystem::path m_folder;

private:
    std::filesystem::path m_previousFolder;
};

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

// gtest prints CString as numbers; this shows the text readably in failures.
std::string Printable(const CString& text);
std::string Printable(const std::vector<CString>& lines);
