/*
 * Shows the error box first, since ending the thread never returns.
 */
#include "core/OutOfMemory.h"

#include "platform/MessageBox.h"
#include "platform/Threading.h"

void FailOutOfMemory() {
    platform::MessageBox(nullptr, L"out of memory", L"Error", MB_OK | MB_ICONERROR);
    platform::ExitCurrentThread(1);
}
