/*
 * Wraps window-text and combo-box calls on the attached handle. Each string is sized from a length
 * query, and the system then fills the string's own storage.
 */
#include "platform/ui/controls.h"

// The system writes the text and its terminating NUL straight into the
// string, whose storage always has room for that NUL.
CString CWnd::GetWindowText() const
{
    const int length = GetWindowTextLengthW(m_hWnd);
    CString text(static_cast<size_t>(length), u'\0');
    const int copied = ::GetWindowTextW(m_hWnd, AsWideBuffer(text), length + 1);
    // The count actually copied may be smaller than the length asked for, so the string is trimmed
    // to it; zero copied leaves it empty.
    text.resize(static_cast<size_t>(copied));
    return text;
}

int CComboBox::AddString(const CString& text)
{
    return static_cast<int>(SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(text))));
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
    // An index with no item gives CB_ERR, and an empty text is returned.
    if (length == CB_ERR)
        return {};
    CString text(static_cast<size_t>(length), u'\0');
    const LRESULT copied = SendMessageW(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(AsWideBuffer(text)));
    // A failed copy yields an empty string rather than one full of NULs.
    text.resize(copied == CB_ERR ? 0 : static_cast<size_t>(copied));
    return text;
}
