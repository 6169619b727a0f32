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
                                         IMAGE_ICON, GetSystemMetrics(metricX),
                                         GetSystemMetrics(metricY), LR_SHARED));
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

BOOL CSkirmletDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result)
{
    switch (message)
    {
    case WM_PAINT:
        return OnPaint();
    case WM_QUERYDRAGICON:
        result = reinterpret_cast<INT_PTR>(OnQueryDragIcon());
        return TRUE;
    case WM_CTLCOLORSTATIC:
        result = reinterpret_cast<INT_PTR>(
            OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message));
        return TRUE;
    case WM_COMMAND:
        return HIWORD(wParam) == BN_CLICKED && OnButtonClicked(LOWORD(wParam));
    }
    return FALSE;
}

BOOL CSkirmletDlg::OnButtonClicked(int controlId)
{
    struct CommandEntry
    {
        int m_nId;
        void (CSkirmletDlg::*m_pHandler)();
    };
    static constexpr CommandEntry kCommandMap[] = {
        {IDC_HOST_GAME, &CSkirmletDlg::OnHostGame},
        {IDC_JOIN_GAME, &CSkirmletDlg::OnJoinGame},
        {IDC_KILL_EXPLORER, &CSkirmletDlg::OnKillExplorer},
        {IDC_START_EXPLORER, &CSkirmletDlg::OnStartExplorer},
        {IDC_PLAY_GAME, &CSkirmletDlg::OnPlayGame},
    };
    for (const CommandEntry& entry : kCommandMap)
    {
        if (entry.m_nId == controlId)
        {
            (this->*entry.m_pHandler)();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CSkirmletDlg::OnPaint()
{
    if (!IsIconic(m_hWnd))
        return FALSE; // the dialog paints itself

    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(m_hWnd, &client);
    const int left = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int top = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, left, top, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return TRUE;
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

void CSkirmletDlg::OnKillExplorer()
{
    KillExplorer();
}

void CSkirmletDlg::OnStartExplorer()
{
    StartExplorer();
}

void CSkirmletDlg::OnPlayGame()
{
    PlayGame();
}

CString CSkirmletDlg::GetSelectedTool() const
{
    return m_comboTool.GetLBText(m_comboTool.GetCurSel());
}
