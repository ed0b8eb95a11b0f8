// The three identifiers the shell links are made and saved through. mingw-w64
// defines every identifier of its headers in one object of its uuid library,
// and lld keeps that object whole (1.7 KB of identifiers nothing reads) once
// one of them is used; defined here, the library is not needed for them.
#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

extern "C" {

const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}
