// A stand-in for UI Automation's core (uiautomationcore.dll) for the tests under Wine, whose
// own core has no text pattern for a client. The program's Qt loads it from system32 and
// hands it its providers; on the program's GUI thread it makes the calls NVDA makes on a
// field's text and writes what they give to uia-reads.txt beside the program, one line each
// (UTF-8, fields separated by tabs):
//   on each text-selection-changed event (NVDA's caret event), and on "read":
//       "event"|"read" FIELD CARET CHARACTER WORD LINE TEXT X Y WIDTH HEIGHT NEXT PREVIOUS
//       WORD-END
//     what GetSelection's first range, collapsed to its start and expanded to a character,
//     a word and a line, reads; CARET is that start's offset, TEXT the whole text, then the
//     field's box on the screen; where the collapsed range goes by Move(Word, 1) and
//     Move(Word, -1), and where its end goes by MoveEndpointByUnit(End, Word, 1) (NVDA's
//     word navigation in review);
//   on "point X Y": "point" FIELD X Y RESULT OFFSET|null CHARACTER
//     RangeFromPoint at that screen point, and the character its range expands to;
//   on "leak N": "leak" ROOT-BEFORE ROOT-AFTER FIELD-BEFORE FIELD-AFTER PRIVATE-BEFORE
//     PRIVATE-AFTER
//     the references held on the root's and the focused field's providers before and after
//     N more requests of the root (WM_GETOBJECT) and N selections in the field (each one an
//     event read as above), and the process's private bytes.
// The test asks through WM_GETOBJECT, which Qt answers on its GUI thread by handing its
// root provider to UiaReturnRawElementProvider with the message's WPARAM: its low four bits
// say what to do (0 nothing, 1 read, 2 point, 3 leak), the rest the argument (for a point,
// X in the next 13 bits and Y above them).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <ole2.h>
#include <psapi.h>
#include <uiautomationcore.h>

#include "utf8fields.h"

#include <cstdio>
#include <string>

// The text pattern's interfaces as Windows' SDK declares them (mingw-w64 lacks them). Outside
// an anonymous namespace: GCC would take the objects behind them for this file's own, and
// there are none.
namespace uia {
enum TextUnit { Character = 0, Word = 2, Line = 3 };
enum Endpoint { Start = 0, End = 1 };
struct UiaPoint
{
    double x;
    double y;
};

struct TextRange : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Clone(TextRange **range) = 0;
    virtual HRESULT STDMETHODCALLTYPE Compare(TextRange *range, BOOL *same) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(Endpoint endpoint, TextRange *target,
                                                       Endpoint targetEndpoint,
                                                       int *difference) = 0;
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAttribute(int attribute, VARIANT value, BOOL backward,
                                                    TextRange **range) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                               TextRange **range) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(int attribute, VARIANT *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY **rectangles) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple **element) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR *text) = 0;
    virtual HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int *moved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(Endpoint endpoint, TextUnit unit,
                                                         int count, int *moved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(Endpoint endpoint, TextRange *target,
                                                          Endpoint targetEndpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY **children) = 0;
};

struct TextProvider : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY **ranges) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY **ranges) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple *child,
                                                     TextRange **range) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point, TextRange **range) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(TextRange **range) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int *selection) = 0;
};

} // namespace uia

namespace {

using namespace uia;

const IID textProviderId = {
        0x3589c92c, 0x63f3, 0x4367, {0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2}};
const IID textRangeId = {
        0x5347ad7b, 0xc355, 0x46f8, {0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63}};
constexpr int textPatternId = 10014;
constexpr int textSelectionChangedEventId = 20014;
constexpr int automationIdPropertyId = 30011;
constexpr LONG rootObjectId = -25; // UiaRootObjectId

// The root provider Qt handed over first, kept as a client keeps it.
IRawElementProviderSimple *root = nullptr;
// No lines while the leak check makes its thousands of events.
bool quiet = false;

void write(const std::string &text)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    while (length > 0 && path[length - 1] != L'\\')
        --length;
    std::wstring name(path, length);
    name += L"uia-reads.txt";
    if (FILE *file = _wfopen(name.c_str(), L"ab")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

// The references an object holds: what AddRef and Release say of it.
ULONG references(IUnknown *object)
{
    object->AddRef();
    return object->Release();
}

// The last part of the element's AutomationId: the control's object name.
std::string fieldName(IRawElementProviderSimple *element)
{
    VARIANT value;
    VariantInit(&value);
    std::string name;
    if (SUCCEEDED(element->GetPropertyValue(automationIdPropertyId, &value))
        && value.vt == VT_BSTR) {
        name = utf8(value.bstrVal, int(SysStringLen(value.bstrVal)));
        name = name.substr(name.rfind('.') + 1);
    }
    VariantClear(&value);
    return name.empty() ? "?" : name;
}

TextProvider *textOf(IRawElementProviderSimple *element)
{
    IUnknown *pattern = nullptr;
    TextProvider *text = nullptr;
    if (SUCCEEDED(element->GetPatternProvider(textPatternId, &pattern)) && pattern) {
        pattern->QueryInterface(textProviderId, reinterpret_cast<void **>(&text));
        pattern->Release();
    }
    return text;
}

// The focused element under the root, or null.
IRawElementProviderSimple *focused()
{
    if (!root)
        return nullptr;
    IRawElementProviderFragmentRoot *fragmentRoot = nullptr;
    IRawElementProviderSimple *element = nullptr;
    if (SUCCEEDED(root->QueryInterface(__uuidof(IRawElementProviderFragmentRoot),
                                       reinterpret_cast<void **>(&fragmentRoot)))
        && fragmentRoot) {
        IRawElementProviderFragment *fragment = nullptr;
        if (SUCCEEDED(fragmentRoot->GetFocus(&fragment)) && fragment) {
            fragment->QueryInterface(__uuidof(IRawElementProviderSimple),
                                     reinterpret_cast<void **>(&element));
            fragment->Release();
        }
        fragmentRoot->Release();
    }
    return element;
}

// The text of a copy of the range collapsed to its start and expanded to the unit.
std::string unitAt(TextRange *range, TextUnit unit)
{
    TextRange *copy = nullptr;
    if (FAILED(range->Clone(&copy)) || !copy)
        return "(no clone)";
    BSTR text = nullptr;
    copy->MoveEndpointByRange(End, copy, Start);
    copy->ExpandToEnclosingUnit(unit);
    copy->GetText(-1, &text);
    copy->Release();
    return taken(text);
}

// The offset of the range's start (or end) in the whole text.
int offsetOf(TextProvider *text, TextRange *range, Endpoint endpoint = Start)
{
    TextRange *document = nullptr;
    int offset = -1;
    if (SUCCEEDED(text->get_DocumentRange(&document)) && document) {
        range->CompareEndpoints(endpoint, document, Start, &offset);
        document->Release();
    }
    return offset;
}

// Where a copy of the collapsed range goes: moved by count words, or with its end moved by
// count words (endpoint End); the offset of the moved endpoint.
int movedBy(TextProvider *text, TextRange *caret, int count, bool endOnly)
{
    TextRange *copy = nullptr;
    if (FAILED(caret->Clone(&copy)) || !copy)
        return -1;
    int moved = 0;
    if (endOnly)
        copy->MoveEndpointByUnit(End, Word, count, &moved);
    else
        copy->Move(Word, count, &moved);
    const int offset = offsetOf(text, copy, endOnly ? End : Start);
    copy->Release();
    return offset;
}

// "X Y WIDTH HEIGHT" of the element's box on the screen, tab-separated.
std::string boxOf(IRawElementProviderSimple *element)
{
    IRawElementProviderFragment *fragment = nullptr;
    UiaRect box{};
    if (SUCCEEDED(element->QueryInterface(__uuidof(IRawElementProviderFragment),
                                          reinterpret_cast<void **>(&fragment)))
        && fragment) {
        fragment->get_BoundingRectangle(&box);
        fragment->Release();
    }
    char out[96];
    std::snprintf(out, sizeof out, "%d\t%d\t%d\t%d", int(box.left), int(box.top), int(box.width),
                  int(box.height));
    return out;
}

std::string wholeText(TextProvider *text)
{
    TextRange *document = nullptr;
    BSTR whole = nullptr;
    if (SUCCEEDED(text->get_DocumentRange(&document)) && document) {
        document->GetText(-1, &whole);
        document->Release();
    }
    return taken(whole);
}

// The selection's first range, as NVDA takes it on a caret event.
TextRange *firstSelected(TextProvider *text)
{
    SAFEARRAY *ranges = nullptr;
    TextRange *range = nullptr;
    if (SUCCEEDED(text->GetSelection(&ranges)) && ranges) {
        LONG first = 0;
        IUnknown *element = nullptr;
        if (SafeArrayGetElement(ranges, &first, &element) == S_OK && element) {
            element->QueryInterface(textRangeId, reinterpret_cast<void **>(&range));
            element->Release();
        }
        SafeArrayDestroy(ranges);
    }
    return range;
}

// NVDA's reading at the caret: the character, the word and the line there.
void readCaret(const char *kind, IRawElementProviderSimple *element)
{
    const std::string name = fieldName(element);
    TextProvider *text = textOf(element);
    if (!text) {
        if (!quiet)
            write(std::string(kind) + '\t' + name + "\tno text pattern");
        return;
    }
    TextRange *range = firstSelected(text);
    if (!range) {
        if (!quiet)
            write(std::string(kind) + '\t' + name + "\tno selection");
        text->Release();
        return;
    }
    const std::string character = unitAt(range, Character);
    const std::string word = unitAt(range, Word);
    const std::string line = unitAt(range, Line);
    TextRange *caret = nullptr;
    int offset = -1;
    int next = -1;
    int previous = -1;
    int wordEnd = -1;
    if (SUCCEEDED(range->Clone(&caret)) && caret) {
        caret->MoveEndpointByRange(End, caret, Start);
        offset = offsetOf(text, caret);
        next = movedBy(text, caret, 1, false);
        previous = movedBy(text, caret, -1, false);
        wordEnd = movedBy(text, caret, 1, true);
        caret->Release();
    }
    if (!quiet) {
        write(std::string(kind) + '\t' + name + '\t' + std::to_string(offset) + '\t' + character
              + '\t' + word + '\t' + line + '\t' + wholeText(text) + '\t' + boxOf(element) + '\t'
              + std::to_string(next) + '\t' + std::to_string(previous) + '\t'
              + std::to_string(wordEnd));
    }
    range->Release();
    text->Release();
}

void rangeFromPoint(int x, int y)
{
    IRawElementProviderSimple *element = focused();
    if (!element) {
        write("point\t?\tno focus");
        return;
    }
    TextProvider *text = textOf(element);
    if (!text) {
        write("point\t" + fieldName(element) + "\tno text pattern");
        element->Release();
        return;
    }
    TextRange *range = nullptr;
    const HRESULT result = text->RangeFromPoint(UiaPoint{double(x), double(y)}, &range);
    char head[96];
    std::snprintf(head, sizeof head, "\t%d\t%d\t0x%08lx\t", x, y,
                  static_cast<unsigned long>(result));
    std::string out = "point\t" + fieldName(element) + head;
    if (range) {
        out += std::to_string(offsetOf(text, range)) + '\t' + unitAt(range, Character);
        range->Release();
    } else {
        out += "null\t";
    }
    write(out);
    text->Release();
    element->Release();
}

SIZE_T privateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&counters), sizeof counters);
    // Wine leaves PrivateUsage empty; the page file's share is the same bytes on Windows.
    return counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
}

// Selects the character at offset in the field (an event each time it changes).
void selectAt(TextProvider *text, int offset)
{
    TextRange *range = nullptr;
    if (FAILED(text->get_DocumentRange(&range)) || !range)
        return;
    int moved = 0;
    range->MoveEndpointByRange(End, range, Start);
    range->Move(Character, offset, &moved);
    range->ExpandToEnclosingUnit(Character);
    range->Select();
    range->Release();
}

void leak(HWND window, int count)
{
    IRawElementProviderSimple *element = focused();
    TextProvider *text = element ? textOf(element) : nullptr;
    if (!text) {
        write("leak\tno focused field with text");
        if (element)
            element->Release();
        return;
    }
    const SIZE_T privateBefore = privateBytes();
    const ULONG rootBefore = references(root);
    for (int i = 0; i < count; ++i)
        SendMessageW(window, WM_GETOBJECT, 0, LPARAM(rootObjectId));
    const ULONG rootAfter = references(root);
    const ULONG fieldBefore = references(element);
    TextRange *caret = firstSelected(text);
    quiet = true;
    for (int i = 0; i < count; ++i)
        selectAt(text, i % 2);
    quiet = false;
    // The caret back where it was.
    if (caret) {
        caret->MoveEndpointByRange(End, caret, Start);
        caret->Select();
        caret->Release();
    }
    const ULONG fieldAfter = references(element);
    const SIZE_T privateAfter = privateBytes();
    char out[192];
    std::snprintf(out, sizeof out, "leak\t%lu\t%lu\t%lu\t%lu\t%llu\t%llu", rootBefore, rootAfter,
                  fieldBefore, fieldAfter, static_cast<unsigned long long>(privateBefore),
                  static_cast<unsigned long long>(privateAfter));
    write(out);
    text->Release();
    element->Release();
}

} // namespace

extern "C" {

__declspec(dllexport) LRESULT WINAPI
        UiaReturnRawElementProvider(HWND window, WPARAM wParam, LPARAM,
                                    IRawElementProviderSimple *provider)
{
    if (!provider)
        return 0;
    if (!root) {
        root = provider;
        root->AddRef();
    }
    const int command = int(wParam & 0xf);
    const int argument = int(wParam >> 4);
    switch (command) {
    case 1:
        if (IRawElementProviderSimple *element = focused()) {
            readCaret("read", element);
            element->Release();
        } else {
            write("read\t?\tno focus");
        }
        break;
    case 2:
        rangeFromPoint(argument & 0x1fff, argument >> 13);
        break;
    case 3:
        leak(window, argument);
        break;
    default:
        break;
    }
    return 0;
}

__declspec(dllexport) HRESULT WINAPI
        UiaHostProviderFromHwnd(HWND, IRawElementProviderSimple **provider)
{
    if (!provider)
        return E_INVALIDARG;
    *provider = nullptr;
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
        UiaRaiseAutomationEvent(IRawElementProviderSimple *provider, EVENTID id)
{
    if (provider && id == textSelectionChangedEventId)
        readCaret("event", provider);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
        UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple *, PROPERTYID, VARIANT,
                                               VARIANT)
{
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
        UiaRaiseNotificationEvent(IRawElementProviderSimple *, int, int, BSTR, BSTR)
{
    return S_OK;
}

// A screen reader is always listening: Qt raises no event otherwise.
__declspec(dllexport) BOOL WINAPI UiaClientsAreListening()
{
    return TRUE;
}

} // extern "C"
