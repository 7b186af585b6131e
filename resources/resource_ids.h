// Resource and command numbers shared by morvane.rc and the program.
#pragma once

#define IDD_ABOUTBOX 103
#define IDM_ABOUT 104
#define IDM_EXIT 105
#define IDI_MORVANE 107
#define IDI_SMALL 108
#define IDC_MORVANE 109
// Named by the About box's icon control; no icon has this number, so the
// control stays empty.
#define IDR_MAINFRAME 128
