// The dialog layer's error reporting, in-process: what text a message box
// shows for each kind of exception, and that an exception thrown by a
// handler is shown and the dialog carries on.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/file_exception.h"
#include "platform/ui/dialog.h"
#include "platform/ui/error_report.h"

namespace
{

template <typename Exception>
CString DescribeThrown(const Exception& exception)
{
    try
    {
        throw exception;
    }
    catch (...)
    {
        return DescribeCurrentException();
    }
}

TEST(ErrorReport, EachKindOfExceptionGetsItsText)
{
    EXPECT_EQ(DescribeThrown(CFileException(CFileException::sharingViolation, 32, u"lang_0.txt")),
              u"A sharing violation occurred while accessing lang_0.txt.");
    EXPECT_EQ(DescribeThrown(std::bad_alloc()), u"Out of memory.");
    EXPECT_EQ(DescribeThrown(std::runtime_error("disk on fire")),
              u"An unexpected error occurred: disk on fire");
    EXPECT_EQ(DescribeThrown(42), u"An unexpected error occurred.");
}

TEST(ErrorReport, AppNameIsTheExecutableWithoutExtension)
{
    EXPECT_EQ(GetAppName(), u"ui_tests");
}

constexpr UINT kTestDialog = 500;
constexpr int kThrowButton = 600;

class CThrowingDialog : public CDialog
{
public:
    CThrowingDialog() : CDialog(kTestDialog, nullptr) {}
    int m_nThrows = 0;

protected:
    BOOL OnInitDialog() override
    {
        PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(kThrowButton, BN_CLICKED), 0);
        return TRUE;
    }

    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR&) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == kThrowButton)
        {
            ++m_nThrows;
            throw std::runtime_error("boom");
        }
        return FALSE;
    }
};

// The thread's dialogs: the test dialog has no owner, its message box has.
struct CDialogSearch
{
    HWND m_hDialog = nullptr;
    HWND m_hBox = nullptr;
};

BOOL CALLBACK FindDialogs(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<CDialogSearch*>(context);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (IsWindowVisible(window) && std::wstring(className) == L"#32770")
        (GetWindow(window, GW_OWNER) ? search->m_hBox : search->m_hDialog) = window;
    return TRUE;
}

std::wstring MessageBoxText(HWND box)
{
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        wchar_t className[32] = {}, childText[256] = {};
        GetClassNameW(child, className, 32);
        GetWindowTextW(child, childText, 256);
        if (std::wstring(className) == L"Static" && childText[0] != L'\0')
            text = childText;
    }
    return text;
}

TEST(DialogBoundary, HandlerExceptionIsShownAndTheDialogCarriesOn)
{
    CThrowingDialog dialog;
    const DWORD dialogThread = GetCurrentThreadId();
    std::wstring boxTitle, boxText;
    std::atomic<bool> boxSeen{false};
    std::atomic<bool> dialogEnded{false};

    // Plays the player: reads the box and presses OK until it is gone, then
    // closes the dialog. Gives up after a while so the test cannot hang.
    std::thread player([&] {
        const ULONGLONG start = GetTickCount64();
        while (!dialogEnded && GetTickCount64() - start < 60000)
        {
            Sleep(50);
            CDialogSearch search;
            EnumThreadWindows(dialogThread, FindDialogs, reinterpret_cast<LPARAM>(&search));
            if (search.m_hBox)
            {
                if (!boxSeen)
                {
                    wchar_t title[64] = {};
                    GetWindowTextW(search.m_hBox, title, 64);
                    boxTitle = title;
                    boxText = MessageBoxText(search.m_hBox);
                    boxSeen = true;
                }
                PostMessageW(search.m_hBox, WM_COMMAND, IDOK, 0);
            }
            else if (search.m_hDialog && (boxSeen || GetTickCount64() - start > 20000))
            {
                PostMessageW(search.m_hDialog, WM_COMMAND, IDCANCEL, 0);
            }
        }
    });

    const INT_PTR result = dialog.DoModal();
    dialogEnded = true;
    player.join();

    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(boxTitle, L"ui_tests");
    EXPECT_EQ(boxText, L"An unexpected error occurred: boom");
    EXPECT_EQ(dialog.m_nThrows, 1);
    EXPECT_EQ(result, IDCANCEL) << "the dialog went on to handle Cancel";
}

} // namespace
