#pragma once

#include <windows.h>

class CSkirmletApp
{
public:
    // Runs the launcher dialog and returns FALSE: there is no message loop
    // beyond the dialog's, so the program lives exactly as long as the dialog.
    BOOL InitInstance();
};
