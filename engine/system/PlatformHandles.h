#pragma once

// The platform's handle and record types that public headers name, declared the way the platform's own headers
// declare them, so that including an engine header does not pull in the Windows headers. A source that calls the
// platform includes <windows.h> itself; its declarations agree with these.

struct HWND__;
struct HINSTANCE__;
struct HKEY__;
struct _FILETIME;
struct _SYSTEMTIME;
struct _EXCEPTION_POINTERS;

typedef void* HANDLE;
typedef HWND__* HWND;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef HKEY__* HKEY;
typedef _FILETIME FILETIME;
typedef _SYSTEMTIME SYSTEMTIME;
typedef _EXCEPTION_POINTERS EXCEPTION_POINTERS;
