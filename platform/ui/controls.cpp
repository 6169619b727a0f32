#include "platform/ui/controls.h"

#include <vector>

CString CWnd::GetWindowText() const
{
    const int length = GetWindowTextLengthW(m_hWnd);
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    const int copied = ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
    return CString(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<size_t>(copied));
}

int CComboBox::AddString(const CString& text)
{
    return static_cast<int>(
        SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(text))));
}

int CComboBox::GetCurSel() const
{
    return static_cast<int>(SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0));
}

void CComboBox::SetCurSel(int index)
{
    SendMessageW(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

CString CComboBox::GetLBText(int index) const
{
    const LRESULT length = SendMessageW(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR)
        return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    SendMessageW(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(buffer.data()));
    return FromWide(buffer.data());
}
