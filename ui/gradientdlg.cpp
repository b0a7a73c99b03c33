#include "ui/gradientdlg.h"

#include "host/win32.h"

void GradientDlg::Invalidate()
{
    valid = 0;
    InvalidateRect(hPanel, nullptr, FALSE);
}
