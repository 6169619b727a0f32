// A file read as lines of 8-bit text, the way a Windows text-mode stream
// reads them.
#pragma once

#include "platform/file.h"

class CStdioFile : public CFile
{
public:
    CStdioFile(const CString& fileName, unsigned openFlags) : CFile(fileName, openFlags) {}

    // Reads one line into line, without its line break. CR LF counts as one
    // break; a lone CR is kept as text; the byte 0x1A ends the text for good;
    // each byte becomes the code unit of the same value. Returns false only
    // when the text ends before any byte of a new line.
    virtual bool ReadString(CString& line);
};
