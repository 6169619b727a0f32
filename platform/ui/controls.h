// Thin wrappers over a window handle and the standard controls the dialog
// reads and fills.
#pragma once

#include <windows.h>

#include "platform/wide_string.h"

class CWnd
{
public:
    void Attach(HWND hwnd) { m_hWnd = hwnd; }
    CString GetWindowText() const;

protected:
    HWND m_hWnd = nullptr;
};

class CEdit : public CWnd
{
};

class CComboBox : public CWnd
{
public:
    int AddString(const CString& text);
    int GetCurSel() const;
    void SetCurSel(int index);
    CString GetLBText(int index) const;
};
