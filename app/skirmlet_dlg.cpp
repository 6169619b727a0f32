#include "app/skirmlet_dlg.h"

#include "launch/command_lines.h"
#include "launch/commands.h"
#include "launch/fixed_names.h"
#include "res/resource.h"

namespace
{

HICON LoadAppIcon(int metricX, int metricY)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                         IMAGE_ICON, GetSystemMetrics(metricX), GetSystemMetrics(metricY),
                                         LR_SHARED));
}

constexpr COLORREF kCreditTextColor = RGB(192, 192, 192);

} // namespace

CSkirmletDlg::CSkirmletDlg()
    : CDialog(IDD_SKIRMLET_DIALOG, nullptr),
      m_hIcon(LoadAppIcon(SM_CXICON, SM_CYICON)),
      // The 16-pixel image reads better in the title bar than a shrunken 32.
      m_hSmallIcon(LoadAppIcon(SM_CXSMICON, SM_CYSMICON))
{
}

void CSkirmletDlg::DoDataExchange()
{
    m_editPort.Attach(GetDlgItem(m_hWnd, IDC_PORT));
    m_editJoinAddress.Attach(GetDlgItem(m_hWnd, IDC_JOIN_ADDRESS));
    m_comboTool.Attach(GetDlgItem(m_hWnd, IDC_TOOL));
}

BOOL CSkirmletDlg::OnInitDialog()
{
    DoDataExchange();
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));

    for (const char* tool : kNetplayToolNames)
        m_comboTool.AddString(FromAnsi(tool));
    m_comboTool.SetCurSel(0);
    return TRUE; // focus goes to the port field, the first tab stop
}

void CSkirmletDlg::OnOK()
{
    // There is no default button: Enter must not close the launcher.
}

bool CSkirmletDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        return OnPaint();
    case WM_QUERYDRAGICON:
        SetMsgResult(reinterpret_cast<LRESULT>(OnQueryDragIcon()));
        return true;
    case WM_CTLCOLORSTATIC:
        SetMsgResult(reinterpret_cast<LRESULT>(
            OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message)));
        return true;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

bool CSkirmletDlg::OnButtonClicked(int buttonId)
{
    switch (buttonId)
    {
    case IDC_HOST_GAME:
        OnHostGame();
        return true;
    case IDC_JOIN_GAME:
        OnJoinGame();
        return true;
    case IDC_KILL_EXPLORER:
        OnKillExplorer();
        return true;
    case IDC_START_EXPLORER:
        OnStartExplorer();
        return true;
    case IDC_PLAY_GAME:
        OnPlayGame();
        return true;
    }
    return CDialog::OnButtonClicked(buttonId);
}

bool CSkirmletDlg::OnPaint()
{
    if (!IsIconic(m_hWnd))
        return false; // the dialog paints itself

    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(m_hWnd, &client);
    const int left = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int top = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, left, top, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return true;
}

HCURSOR CSkirmletDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

HBRUSH CSkirmletDlg::OnCtlColor(HDC dc, HWND control, UINT message)
{
    const auto brush = reinterpret_cast<HBRUSH>(
        DefWindowProcW(m_hWnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    if (GetDlgCtrlID(control) == IDC_CREDIT)
        SetTextColor(dc, kCreditTextColor);
    return brush;
}

void CSkirmletDlg::OnHostGame()
{
    const CString port = m_editPort.GetWindowText();
    const CString tool = GetSelectedTool();
    if (port.empty())
        return;
    HostGame(tool, port);
}

void CSkirmletDlg::OnJoinGame()
{
    const CString address = m_editJoinAddress.GetWindowText();
    const CString tool = GetSelectedTool();
    if (address.empty())
        return;
    const CJoinTarget target = SplitJoinAddress(address);
    JoinGame(tool, target.m_strHost, target.m_strPort);
}

CString CSkirmletDlg::GetSelectedTool() const
{
    return m_comboTool.GetLBText(m_comboTool.GetCurSel());
}
