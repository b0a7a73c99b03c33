#pragma once
// Resource identifiers of the Sombril library: the Setup page, the gradient
// editor window, the two popup menus and their commands. Included by
// sombril.rc and by the user interface code.

// Dialogs
#define IDD_GRADIENT_SETUP 1038
#define IDD_GRADIENT_EDITOR 101

// Controls of the Setup page (1133-1136 and 1132 stay hidden)
#define IDC_INTENSITY_EDIT 1099
#define IDC_INTENSITY_SPIN 1100
#define IDC_SWAP 1132
#define IDC_COLOR1 1133
#define IDC_COLOR2 1134
#define IDC_MAP1 1135
#define IDC_MAP2 1136
#define IDC_INTENSITY_LABEL 1137
#define IDC_FUNCTION_LABEL 1138
#define IDC_DIAGONAL 1152
#define IDC_CUBIC 1153
#define IDC_ENCASE 1154
#define IDC_HORIZONTAL 1155
#define IDC_VERTICAL 1156
#define IDC_RADIAL 1157

// Menus
#define IDR_KEY_MENU 103
#define IDR_GRADIENT_MENU 104

// Commands of the key menu
#define ID_KEY_DELETE 40002
#define ID_KEY_EDIT 40005
#define ID_KEY_COPY 40009
#define ID_KEY_PASTE 40010

// Commands of the gradient menu
#define ID_GRADIENT_LOAD 40006
#define ID_GRADIENT_SAVE 40007
#define ID_GRADIENT_RESET 40008
