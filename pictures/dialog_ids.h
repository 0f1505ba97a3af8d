// The numbers of the options dialogs and their controls. The resource compiler reads this too.
#pragma once

#define PIX_OPTIONS_DIALOG 102
#define METAFILE_OPTIONS_DIALOG 103

#define FORMAT_LIST 1000
#define WIDTH_EDIT 1004
#define HEIGHT_EDIT 1005
