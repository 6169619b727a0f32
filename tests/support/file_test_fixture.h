// A scratch working folder for each test, and the check that an action
// raises a file error.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_exception.h"
#include "platform/wide_string.h"
#include "tests/support/netplay_files.h"
#include "tests/support/scratch_folder.h"

// Each test runs in a fresh empty working folder of its own.
class ScratchFolderTest : public ::testing::Test
{
protected:
    const std::filesystem::path& Folder() const { return m_scratch.Path(); }
    // The absolute path a file of this folder is reported under.
    CString FullPathOf(const std::string& name) const;

private:
    CScratchFolder m_scratch{"skirmlet-netplay-"};
};

// Runs 'action' and returns the CFileException it raised; adds a test
// failure when it raised none.
template <typename Action>
CFileException ExpectFileError(Action action)
{
    try
    {
        action();
    }
    catch (const CFileException& error)
    {
        return error;
    }
    ADD_FAILURE() << "no file error was raised";
    return CFileException();
}

// Sets the port to 'value' in the working folder's lang_0.txt, expecting a file error.
CFileException UpdateExpectingError(const CString& value = u"88");
