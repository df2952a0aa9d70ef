// How the UI Automation tests' own programs (uia_client.cpp, uia_reader.cpp) write a text for
// the test: in UTF-8, on one line, in a field of its own.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cwchar>
#include <string>

// The text's first length characters (all of it if length is negative) in UTF-8; tabs and
// line ends inside it would break the fields and lines, so they are spaces.
inline std::string utf8(const wchar_t *text, int length = -1)
{
    if (!text)
        return {};
    if (length < 0)
        length = int(std::wcslen(text));
    if (length == 0)
        return {};
    std::string out(
            size_t(WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr)),
            '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), int(out.size()), nullptr, nullptr);
    for (char &c : out) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return out;
}

// A string handed over by a provider, in UTF-8; it is freed.
inline std::string taken(BSTR text)
{
    std::string out = utf8(text, text ? int(SysStringLen(text)) : 0);
    SysFreeString(text);
    return out;
}
