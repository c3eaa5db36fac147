#pragma once
// The Win32 headers as this folder includes them. <windows.h> names some functions by macro
// (MessageBox, ...), which would rename the project's own members of the same names; they are
// undefined here so that those names mean the project's. Calls go to the W functions by name.

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#undef MessageBox
