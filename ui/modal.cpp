/*
 * Fills the call table by position, so the order must match ModalCalls.
 */
#include "ui/modal.h"

ModalCalls theModalCalls = {&TrackPopupMenu, &GetOpenFileNameA, &GetSaveFileNameA, &MessageBoxA};
