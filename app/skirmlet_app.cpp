#include "app/skirmlet_app.h"

#include <commctrl.h>

#include "app/skirmlet_dlg.h"
#include "platform/ui/error_report.h"

namespace
{
CSkirmletApp theApp;
}

BOOL CSkirmletApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CSkirmletDlg dialog;
    dialog.DoModal();
    return FALSE;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    try
    {
        theApp.InitInstance();
    }
    catch (...)
    {
        ReportCurrentException(nullptr);
    }
    return 0;
}
