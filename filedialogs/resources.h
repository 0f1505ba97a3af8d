// The numbers of the module's resources and of their controls.
#pragma once

#define IDD_EXPORT 102
#define IDC_OPTIONS 1000
#define IDC_ONLY_SELECTED 1001
#define IDC_DECIMALS 1002

#define IDD_OPEN 2001
#define IDD_OPEN_NARROW 2002
#define IDC_PREVIEW_FRAME 1000
#define IDC_AUTHOR 1001
#define IDC_MODIFIED 1002
#define IDC_PREVIEW_SWITCH 1479

// Where the common dialog puts its own controls.
#define IDC_STANDARD_CONTROLS 1119

#define IDS_NO_PREVIEW 1
#define IDS_OVERWRITE 2
#define IDS_OVERWRITE_CAPTION 3
#define IDS_NOTHING_SELECTED 4
#define IDS_ATTENTION 5
