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
#include "tests/wine/ui_test_resource.h"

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

class CThrowingDialog : public CDialog
{
public:
    CThrowingDialog() : CDialog(IDD_THROWING_DIALOG, nullptr) {}
    int m_nThrows = 0;

protected:
    BOOL OnInitDialog() override
    {
        PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_THROW, BN_CLICKED), 0);
        return TRUE;
    }

    bool OnButtonClicked(int buttonId) override
    {
        if (buttonId != IDC_THROW)
            return CDialog::OnButtonClicked(buttonId);
        ++m_nThrows;
        throw std::runtime_error("boom");
    }
};

constexpr UINT kAskForAnswer = WM_APP;
constexpr UINT kIgnoredMessage = WM_APP + 1;
constexpr LRESULT kAnswer = 42;

// Asks its own dialog procedure, from inside the dialog, what it reports to
// the dialog manager, then ends itself.
class CRoutingDialog : public CDialog
{
public:
    CRoutingDialog() : CDialog(IDD_ROUTING_DIALOG, nullptr) {}

    LRESULT m_lAnswerSent = 0;
    INT_PTR m_nClickReturn = 0;
    INT_PTR m_nIgnoredReturn = 0;
    INT_PTR m_nCtlColorReturn = 0;
    int m_nClicks = 0;

protected:
    BOOL OnInitDialog() override
    {
        // What any sender sees: a handled message's result.
        m_lAnswerSent = SendMessageW(m_hWnd, kAskForAnswer, 0, 0);

        const auto dialogProc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(m_hWnd, DWLP_DLGPROC));
        HWND probe = GetDlgItem(m_hWnd, IDC_PROBE);
        m_nClickReturn = dialogProc(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PROBE, BN_CLICKED),
                                    reinterpret_cast<LPARAM>(probe));
        m_nIgnoredReturn = dialogProc(m_hWnd, kIgnoredMessage, 0, 0);
        HDC dc = GetDC(probe);
        m_nCtlColorReturn = dialogProc(m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(probe));
        ReleaseDC(probe, dc);

        PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }

    bool OnButtonClicked(int buttonId) override
    {
        if (buttonId != IDC_PROBE)
            return CDialog::OnButtonClicked(buttonId);
        ++m_nClicks;
        return true;
    }

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case kAskForAnswer:
            SetMsgResult(kAnswer);
            return true;
        case WM_CTLCOLORSTATIC:
            SetMsgResult(reinterpret_cast<LRESULT>(GetStockObject(GRAY_BRUSH)));
            return true;
        }
        return CDialog::OnMessage(message, wParam, lParam);
    }
};

TEST(DialogRouting, HandledMessagesAreReportedHandledWithTheirResult)
{
    CRoutingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    EXPECT_EQ(dialog.m_lAnswerSent, kAnswer) << "the result of a handled message reaches its sender";
    EXPECT_EQ(dialog.m_nClicks, 1);
    EXPECT_EQ(dialog.m_nClickReturn, TRUE) << "a handled click is reported as handled";
    EXPECT_EQ(dialog.m_nIgnoredReturn, FALSE) << "an unhandled message is left to the dialog manager";
    EXPECT_EQ(dialog.m_nCtlColorReturn, reinterpret_cast<INT_PTR>(GetStockObject(GRAY_BRUSH)))
        << "a colour message returns its brush itself";
}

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
    std::thread player(
        [&]
        {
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
