// IDs of the in-process dialog tests' templates, shared with ui_test.rc.
#pragma once

#define IDD_THROWING_DIALOG 500
#define IDD_ROUTING_DIALOG 501
#define IDC_THROW 600
#define IDC_PROBE 601
