// ModuleHandle.h - qel_dev's own module handle, stored by the attach handler.
#pragma once

// Null until the library is attached; the address at which qel_dev is loaded.
extern void* ModuleHandle;
