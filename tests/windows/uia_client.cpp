// A UI Automation client for the tests: reads what a screen reader on Windows would read of
// a running program's window, which it finds by its title. A console program, so that Wine
// hands its output (UTF-8, one line each, fields separated by tabs) to the test:
//   uia_client tree TITLE
//       every element under the window: "element" TYPE AUTOMATION-ID NAME FULL-DESCRIPTION
//       FOCUSED(0/1) X Y WIDTH HEIGHT
//   uia_client caret TITLE
//       the system caret of the window's thread (GetGUIThreadInfo): "caret" X Y WIDTH HEIGHT
//       on the screen, or "caret none"
//   uia_client ask TITLE CODE
//       sends the window WM_GETOBJECT for UI Automation's root with CODE as its WPARAM, for
//       the stand-in core (uia_reader.cpp) in the program; prints "asked"
// The client interfaces come from Wine's headers (mingw-w64 lacks them).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <ole2.h>
#include <initguid.h>
#include <uiautomationclient.h>

#include "utf8fields.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void line(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A text property. Wine 10 answers GetCurrentPropertyValueEx, but neither
// GetCurrentPropertyValue nor get_CurrentAutomationId (E_NOTIMPL).
std::string property(IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    std::string out;
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(id, FALSE, &value)) && value.vt == VT_BSTR)
        out = utf8(value.bstrVal, int(SysStringLen(value.bstrVal)));
    VariantClear(&value);
    return out;
}

std::string describe(IUIAutomationElement *element)
{
    BSTR name = nullptr;
    element->get_CurrentName(&name);
    return property(element, UIA_AutomationIdPropertyId) + '\t' + taken(name) + '\t'
           + property(element, UIA_FullDescriptionPropertyId);
}

// The visible top-level window with this title.
HWND findWindow(const std::wstring &title)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        HWND found = nullptr;
        for (HWND hwnd = GetTopWindow(nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
            wchar_t text[256] = {};
            GetWindowTextW(hwnd, text, 256);
            if (IsWindowVisible(hwnd) && title == text) {
                found = hwnd;
                break;
            }
        }
        if (found)
            return found;
        Sleep(100);
    }
    return nullptr;
}

int tree(IUIAutomation *automation, HWND window)
{
    IUIAutomationElement *root = nullptr;
    IUIAutomationCondition *all = nullptr;
    IUIAutomationElementArray *elements = nullptr;
    HRESULT result = automation->ElementFromHandle(window, &root);
    if (SUCCEEDED(result) && root)
        result = automation->CreateTrueCondition(&all);
    if (SUCCEEDED(result) && all)
        result = root->FindAll(TreeScope_Descendants, all, &elements);
    if (FAILED(result) || !elements) {
        char text[96];
        std::snprintf(text, sizeof text, "error: the window's elements cannot be read (0x%08lx)",
                      static_cast<unsigned long>(result));
        line(text);
        return 1;
    }
    int count = 0;
    elements->get_Length(&count);
    for (int i = 0; i < count; ++i) {
        IUIAutomationElement *element = nullptr;
        if (FAILED(elements->GetElement(i, &element)) || !element)
            continue;
        CONTROLTYPEID type = 0;
        VARIANT focused;
        VariantInit(&focused);
        RECT box{};
        element->get_CurrentControlType(&type);
        element->GetCurrentPropertyValueEx(UIA_HasKeyboardFocusPropertyId, FALSE, &focused);
        element->get_CurrentBoundingRectangle(&box);
        char numbers[128];
        std::snprintf(numbers, sizeof numbers, "\t%d\t%ld\t%ld\t%ld\t%ld",
                      focused.vt == VT_BOOL && focused.boolVal ? 1 : 0, box.left, box.top,
                      box.right - box.left, box.bottom - box.top);
        line("element\t" + std::to_string(type) + '\t' + describe(element) + numbers);
        element->Release();
    }
    elements->Release();
    all->Release();
    root->Release();
    return 0;
}

int caret(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
        line("error: GetGUIThreadInfo failed");
        return 1;
    }
    if (!info.hwndCaret) {
        line("caret none");
        return 0;
    }
    POINT origin{info.rcCaret.left, info.rcCaret.top};
    ClientToScreen(info.hwndCaret, &origin);
    char text[128];
    std::snprintf(text, sizeof text, "caret\t%ld\t%ld\t%ld\t%ld", origin.x, origin.y,
                  info.rcCaret.right - info.rcCaret.left, info.rcCaret.bottom - info.rcCaret.top);
    line(text);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3) {
        line("usage: uia_client tree|caret|ask TITLE [CODE]");
        return 2;
    }
    // Screen readers and magnifiers measure in the screen's own pixels; a client unaware of
    // the screen's dots per inch is told every place in the window scaled down to 96 dpi.
    SetProcessDPIAware();
    const std::wstring command = argv[1];
    HWND window = findWindow(argv[2]);
    if (!window) {
        line("error: no window " + utf8(argv[2]));
        return 1;
    }
    if (command == L"caret")
        return caret(window);
    if (command == L"ask" && argc > 3) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window, WM_GETOBJECT, WPARAM(std::wcstoull(argv[3], nullptr, 10)),
                                 LPARAM(-25) /* UiaRootObjectId */, SMTO_NORMAL, 120000, &result)) {
            line("error: the window did not answer");
            return 1;
        }
        line("asked");
        return 0;
    }

    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IUIAutomation *automation = nullptr;
    if (FAILED(CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IUIAutomation, reinterpret_cast<void **>(&automation)))) {
        line("error: no UI Automation");
        return 1;
    }
    int status = 2;
    if (command == L"tree")
        status = tree(automation, window);
    automation->Release();
    CoUninitialize();
    return status;
}
