#pragma once

#include <windows.h>

class CSkirmletApp
{
public:
    // Runs the launcher dialog; FALSE tells the caller there is no message
    // loop of its own to run, so the program lives exactly as long as the dialog.
    BOOL InitInstance();
};
