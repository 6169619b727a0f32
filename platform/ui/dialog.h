// A modal dialog over the plain Win32 dialog manager, with the hooks an
// application overrides. Exceptions never leave the dialog procedure: they
// are reported in a message box and the dialog carries on.
#pragma once

#include <windows.h>

#include "platform/ui/controls.h"

class CDialog : public CWnd
{
public:
    CDialog(UINT templateId, HWND parent);
    virtual ~CDialog() = default;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    INT_PTR DoModal();

protected:
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(m_hWnd, IDOK); }
    virtual void OnCancel() { EndDialog(m_hWnd, IDCANCEL); }
    // A clicked button; Enter and Escape arrive as IDOK and IDCANCEL.
    // Returns whether the click was handled.
    virtual bool OnButtonClicked(int buttonId);
    // Every message; returns whether it was handled. A handler whose message
    // has a result gives it to SetMsgResult.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void SetMsgResult(LRESULT result) { m_lMsgResult = result; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void CenterOnScreen();

    UINT m_nTemplateId;
    HWND m_hWndParent;
    LRESULT m_lMsgResult = 0;
};
