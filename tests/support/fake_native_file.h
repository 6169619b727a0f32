// An in-memory stand-in for the operating system's file calls, linked in
// place of file_posix.cpp / file_win.cpp, that can make the n-th call of any
// kind fail. Everything above native_file runs unchanged on top of it.
#pragma once

#include <string>

#include "platform/wide_string.h"

namespace fake_native_file
{

enum class Call
{
    open,
    length,
    read,
    partialRead, // a read that moves part of the bytes and then fails
    write,
    shortWrite, // a write that stops part way without an error
    seek,
    flush,
    close,
    rename,
};

// Where every file lives, as full paths name it.
extern const CString kFolder;

// No files, nothing open, no faults armed and no calls counted.
void Reset();

void PutFile(const CString& name, const std::string& bytes);
bool HasFile(const CString& name);
std::string BytesOf(const CString& name);
// Whether everything written to the file has been flushed to disk.
bool IsOnDisk(const CString& name);
int OpenHandleCount();

// Makes the n-th call of the kind from now on fail (1: the next one). Every
// read counts towards both a failed and a partial read, every write towards
// both a failed and a short write.
void FailCall(Call call, int n);
// The system error a failed call of the kind reports.
long ErrorOf(Call call);

} // namespace fake_native_file
