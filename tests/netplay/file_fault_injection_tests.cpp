// Every kind of file call failing at each point of the port update, on the
// in-memory file calls of fake_native_file: the cause raised and the file it
// names, no handle left open, and lang_0.txt either the old file or the
// whole new one, on disk.
#include <gtest/gtest.h>

#include <algorithm>

#include "netplay_settings/netplay_port.h"
#include "netplay_settings/utf16_file.h"
#include "platform/file_exception.h"
#include "tests/support/fake_native_file.h"
#include "tests/support/netplay_files.h"

namespace
{

using fake_native_file::Call;

// UTF-16LE lines long enough for several block reads and buffer writes.
std::string MarkedFile(const char16_t* portValue)
{
    const size_t bytes = std::max<size_t>(4 * CUTF16File::kBlockBytes, 1 << 20);
    std::u16string text;
    for (int key = 0; text.size() * 2 < bytes; ++key)
    {
        text += key == 500 ? std::u16string(u"106=") + portValue : u"200=some message text";
        text += u"\r\n";
    }
    return MarkedUtf16(text, Encoding::littleEndian);
}

const std::string kMarkedOld = MarkedFile(u"77");
const std::string kMarkedNew = MarkedFile(u"88");
const std::string kEightBitOld = "105=x\r\n106=77\r\n";
const std::string kEightBitNew = MarkedUtf16(u"105=x\r\n106=88\r\n", Encoding::littleEndian);

enum class Named
{
    langAsPassed,
    tempAsPassed,
    langPath,
    tempPath,
};

struct FaultCase
{
    Call call;
    int n;
    bool eightBit;
    int cause; // CFileException::none: the update succeeds
    Named named;
};

const FaultCase kFaultCases[] = {
    {Call::open, 1, false, CFileException::accessDenied, Named::langAsPassed},
    {Call::open, 2, false, CFileException::accessDenied, Named::tempAsPassed},
    {Call::length, 1, false, CFileException::hardIO, Named::langPath},
    {Call::read, 1, false, CFileException::genericException, Named::langPath}, // the mark
    {Call::read, 2, false, CFileException::genericException, Named::langPath},
    {Call::read, 3, false, CFileException::genericException, Named::langPath},
    {Call::read, 4, false, CFileException::genericException, Named::langPath},
    {Call::read, 1, true, CFileException::genericException, Named::langPath},
    {Call::read, 2, true, CFileException::genericException, Named::langPath},
    {Call::partialRead, 2, false, CFileException::genericException, Named::langPath},
    {Call::partialRead, 1, true, CFileException::genericException, Named::langPath},
    {Call::seek, 1, true, CFileException::badSeek, Named::langPath}, // back to the start of an 8-bit file
    {Call::write, 1, false, CFileException::diskFull, Named::tempPath},
    {Call::write, 2, false, CFileException::diskFull, Named::tempPath},
    {Call::write, 1, true, CFileException::diskFull, Named::tempPath},
    {Call::shortWrite, 1, false, CFileException::diskFull, Named::tempPath},
    {Call::shortWrite, 2, false, CFileException::diskFull, Named::tempPath},
    {Call::flush, 1, false, CFileException::hardIO, Named::tempPath},
    {Call::close, 1, false, CFileException::hardIO, Named::langPath},
    {Call::close, 2, false, CFileException::hardIO, Named::tempPath},
    {Call::rename, 1, false, CFileException::accessDenied, Named::langAsPassed},
    {Call::rename, 1, true, CFileException::accessDenied, Named::langAsPassed},
    // Armed past the last call of its kind: nothing fails.
    {Call::write, 1000, false, CFileException::none, Named::langAsPassed},
    {Call::read, 1000, true, CFileException::none, Named::langAsPassed},
};

const char* NameOf(Call call)
{
    const char* names[] = {"open",        "length", "read",  "partial read", "write",
                           "short write", "seek",   "flush", "close",        "rename"};
    return names[static_cast<int>(call)];
}

CString ExpectedName(Named named)
{
    switch (named)
    {
    case Named::langAsPassed:
        return kLangFile;
    case Named::tempAsPassed:
        return kLangTempFile;
    case Named::langPath:
        return fake_native_file::kFolder + kLangFile;
    case Named::tempPath:
        return fake_native_file::kFolder + kLangTempFile;
    }
    return CString();
}

class FaultInjectionTest : public ::testing::Test
{
protected:
    void SetUp() override { fake_native_file::Reset(); }
    void TearDown() override { fake_native_file::Reset(); }
};

TEST_F(FaultInjectionTest, EveryFailedCallNamesItsCauseClosesEverythingAndKeepsTheFileWhole)
{
    for (const FaultCase& fault : kFaultCases)
    {
        SCOPED_TRACE(testing::Message()
                     << NameOf(fault.call) << " #" << fault.n << (fault.eightBit ? " on an 8-bit file" : ""));
        const std::string& before = fault.eightBit ? kEightBitOld : kMarkedOld;
        const std::string& after = fault.eightBit ? kEightBitNew : kMarkedNew;
        fake_native_file::Reset();
        fake_native_file::PutFile(kLangFile, before);
        fake_native_file::FailCall(fault.call, fault.n);

        int cause = CFileException::none;
        try
        {
            SetNetplayPort(u"88");
        }
        catch (const CFileException& error)
        {
            cause = error.m_cause;
            EXPECT_EQ(error.m_strFileName, ExpectedName(fault.named));
            const long osError = fault.call == Call::shortWrite ? CFileException::kNoOsError
                                                                : fake_native_file::ErrorOf(fault.call);
            EXPECT_EQ(error.m_lOsError, osError);
        }
        EXPECT_EQ(cause, fault.cause);
        EXPECT_EQ(fake_native_file::OpenHandleCount(), 0);
        // Compared as a whole, not printed: the files are large.
        const std::string bytes = fake_native_file::BytesOf(kLangFile);
        const bool isOld = bytes == before;
        const bool isNew = bytes == after;
        EXPECT_TRUE(isOld || isNew) << "lang_0.txt is neither the old file nor the whole new one";
        EXPECT_EQ(isNew, fault.cause == CFileException::none);
        EXPECT_TRUE(fake_native_file::IsOnDisk(kLangFile));
    }
}

// A block read that fails leaves the block and the byte counter as they were
// before it: the next call goes on from there, past the units the failed
// call had already taken into its line.
TEST_F(FaultInjectionTest, FailedBlockReadLeavesBlockAndBytePositionAsTheyWere)
{
    fake_native_file::PutFile(u"text.txt", std::string("\xFF\xFE"
                                                       "a\0\r\0\n\0b\0",
                                                       10));
    CUTF16File file(u"text.txt", CFile::modeRead);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"a");

    fake_native_file::FailCall(Call::read, 1); // the read that looks past b
    EXPECT_THROW(file.ReadString(line), CFileException);
    EXPECT_EQ(file.GetBytePos(), 10);

    EXPECT_FALSE(file.ReadString(line));
    EXPECT_EQ(file.GetBytePos(), 10);
}

// A read that moves part of the bytes and then fails takes none of them:
// the next read gets the same bytes, whether the failed one went straight to
// the caller, filled the read-ahead of line reading, or both.
TEST_F(FaultInjectionTest, ReadFailingPartWayTakesNothingAndTheNextReadGetsTheRightBytes)
{
    const std::string bytes = "first line\n" + std::string(100000, 'x');
    struct ReadCase
    {
        const char* name;
        bool lineFirst; // a line read ahead before the failing read
        bool lineFails; // the failing read is the read-ahead of a line
    };
    const ReadCase cases[] = {
        {"straight to the caller", false, false},
        {"read-ahead of a line", false, true},
        {"past what a line read ahead", true, false},
    };
    for (const ReadCase& readCase : cases)
    {
        SCOPED_TRACE(readCase.name);
        fake_native_file::Reset();
        fake_native_file::PutFile(u"text.txt", bytes);
        CStdioFile file(u"text.txt", CFile::modeRead);
        CString line;
        if (readCase.lineFirst)
        {
            ASSERT_TRUE(file.ReadString(line));
        }
        const size_t start = readCase.lineFirst ? line.size() + 1 : 0;
        std::string rest(bytes.size() - start, '\0');
        const auto readRest = [&] { return file.Read(rest.data(), static_cast<uint32_t>(rest.size())); };

        fake_native_file::FailCall(Call::partialRead, 1);
        EXPECT_THROW(readCase.lineFails ? file.ReadString(line) : readRest() > 0, CFileException);
        EXPECT_EQ(file.GetPosition(), start);

        if (readCase.lineFails)
        {
            ASSERT_TRUE(file.ReadString(line));
            // Compared, not printed: a wrong line is 64 KiB long.
            EXPECT_TRUE(line == u"first line") << "the line read again is not the file's first";
        }
        else
        {
            EXPECT_EQ(readRest(), rest.size());
            EXPECT_TRUE(rest == bytes.substr(start)) << "the bytes read again differ from the file's";
        }
    }
}

} // namespace
