/*
 * DoModal hands this object to the Win32 dialog manager as the creation parameter. DialogProc
 * stores that pointer in DWLP_USER on WM_INITDIALOG and forwards every later message to Dispatch.
 * Dispatch resets the message result, asks the overridable OnMessage, and returns the result
 * either directly or through DWLP_MSGRESULT. OnMessage centres a parentless dialog before
 * OnInitDialog runs and routes button clicks to OnButtonClicked.
 */
#include "platform/ui/dialog.h"

#include "platform/ui/error_report.h"

namespace
{

// A dialog procedure returns the result of these messages itself; for every
// other message it returns TRUE for "handled" and leaves the result in
// DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message)
{
    switch (message)
    {
    case WM_INITDIALOG:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_QUERYDRAGICON:
    case WM_VKEYTOITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return true;
    }
    return false;
}

} // namespace

CDialog::CDialog(UINT templateId, HWND parent) : m_nTemplateId(templateId), m_hWndParent(parent) {}

INT_PTR CDialog::DoModal()
{
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nTemplateId), m_hWndParent,
                           DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        dialog->m_hWnd = hwnd;
    }
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // A message arriving before WM_INITDIALOG finds no pointer yet; returning FALSE leaves it to
    // the dialog manager's default handling.
    if (!dialog)
        return FALSE;

    // Unwinding through the system's frames is undefined: stop here.
    try
    {
        return dialog->Dispatch(message, wParam, lParam);
    }
    catch (...)
    {
        ReportCurrentException(hwnd);
        // TRUE marks the message as handled after the report, so the dialog carries on.
        return TRUE;
    }
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The result is reset for each message, so a handler that sets none does not pass on the
    // previous message's result.
    m_lMsgResult = 0;
    if (!OnMessage(message, wParam, lParam))
        return FALSE;
    if (ReturnsResultDirectly(message))
        return m_lMsgResult;
    SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, m_lMsgResult);
    return TRUE;
}

bool CDialog::OnMessage(UINT message, WPARAM wParam, LPARAM)
{
    switch (message)
    {
    case WM_INITDIALOG:
        if (!m_hWndParent)
            CenterOnScreen();
        // OnInitDialog's BOOL becomes the message result, which for WM_INITDIALOG is returned
        // directly by Dispatch.
        SetMsgResult(OnInitDialog());
        return true;
    case WM_COMMAND:
        // Only the BN_CLICKED notification code is acted on; the low word gives the control ID
        // that picks the button.
        return HIWORD(wParam) == BN_CLICKED && OnButtonClicked(LOWORD(wParam));
    }
    return false;
}

bool CDialog::OnButtonClicked(int buttonId)
{
    switch (buttonId)
    {
    case IDOK:
        OnOK();
        return true;
    case IDCANCEL:
        OnCancel();
        return true;
    }
    return false;
}

void CDialog::CenterOnScreen()
{
    RECT window;
    GetWindowRect(m_hWnd, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // For example, a window 400 wide in a work area from 0 to 1920 gets left = 0 + (1920 - 400) /
    // 2 = 760.
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    // SWP_NOSIZE makes the zero width and height be ignored, so only the position changes.
    SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
