// A scratch working folder for one test, and the check that an action
// raises a file error.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_exception.h"
#include "platform/wide_string.h"
#include "tests/support/netplay_files.h"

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
