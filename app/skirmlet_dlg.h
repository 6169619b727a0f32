// The launcher's one window.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CSkirmletDlg : public CDialog
{
public:
    CSkirmletDlg();

protected:
    void DoDataExchange();
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool OnButtonClicked(int buttonId) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool OnPaint();
    HCURSOR OnQueryDragIcon();
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT message);
    void OnHostGame();
    void OnJoinGame();

private:
    CString GetSelectedTool() const;

    CEdit m_editPort;
    CEdit m_editJoinAddress;
    CComboBox m_comboTool;
    HICON m_hIcon;
    HICON m_hSmallIcon;
};
