// Resource and control IDs, shared by skirmlet.rc and the code.
#pragma once

#define IDD_SKIRMLET_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_PORT 1001
#define IDC_HOST_GAME 1002
#define IDC_JOIN_ADDRESS 1003
#define IDC_JOIN_GAME 1004
#define IDC_KILL_EXPLORER 1005
#define IDC_START_EXPLORER 1006
#define IDC_PLAY_GAME 1007
#define IDC_TOOL 1008
#define IDC_CREDIT 2000

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
