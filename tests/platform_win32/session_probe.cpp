// session_probe.cpp -- a tiny Win32 program for the session script tests
//
// It starts like the editor (hidden popup, focus, then full screen or, with
// the argument "win", a centred captioned window), runs the same main loop
// and logs to standard output what its window procedure receives. While
// active it "draws" one frame per loop turn: it presents a picture whose
// colour is the frame number (with the argument "blind" it presents nothing,
// like a program whose frames keep failing). Keys: Escape closes, M asks a yes/no question,
// F opens "probe.dat" for reading and logs the result. At the session's end it logs
// WM_QUERYENDSESSION and WM_ENDSESSION; with "refuse" it refuses the end, with "leave" it
// destroys its window on WM_ENDSESSION and so ends by itself.
// It first prints its command line: "command line [...]".
#include "host/host.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

HWND mainWindow;
int active;
bool blind;
bool refuse; // answers WM_QUERYENDSESSION with FALSE
bool leave;  // destroys its window on WM_ENDSESSION
unsigned frames;

void Frame()
{
    RECT client;
    GetClientRect(mainWindow, &client);
    const int w = client.right > 0 ? client.right : 1, h = client.bottom > 0 ? client.bottom : 1;
    ++frames;
    std::vector<uint16_t> picture(static_cast<size_t>(w) * static_cast<size_t>(h), static_cast<uint16_t>(frames));
    printf("frame %u ticks %u\n", frames, (unsigned)GetTickCount());
    if (!blind) w32::host::Current().Present(picture.data(), w, w, h);
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        active = HIWORD(wParam) == 0;
        printf("ACTIVATE %u %u\n", (unsigned)LOWORD(wParam), (unsigned)HIWORD(wParam));
        break;
    case WM_SETFOCUS:
        active = 1;
        printf("SETFOCUS\n");
        break;
    case WM_KILLFOCUS:
        active = 0;
        printf("KILLFOCUS\n");
        break;
    case WM_MOUSEMOVE: printf("MOUSEMOVE %d %d\n", (short)LOWORD(lParam), (short)HIWORD(lParam)); break;
    case WM_LBUTTONDOWN: printf("LBUTTONDOWN %d %d\n", (short)LOWORD(lParam), (short)HIWORD(lParam)); break;
    case WM_LBUTTONUP: printf("LBUTTONUP\n"); break;
    case WM_RBUTTONDOWN: printf("RBUTTONDOWN\n"); break;
    case WM_MOUSEWHEEL: printf("MOUSEWHEEL %d\n", GET_WHEEL_DELTA_WPARAM(wParam)); break;
    case WM_SYSCOMMAND: printf("SYSCOMMAND %#x\n", (unsigned)wParam); break;
    case WM_CLOSE: printf("CLOSE\n"); break;
    case WM_QUERYENDSESSION:
        printf("QUERYENDSESSION %#lx\n", (unsigned long)lParam);
        fflush(stdout);
        if (refuse) return FALSE;
        break;
    case WM_ENDSESSION:
        printf("ENDSESSION %u %#lx\n", (unsigned)wParam, (unsigned long)lParam);
        fflush(stdout);
        if (wParam && leave) DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        printf("PAINT\n");
        if (!active) Frame();
        break;
    case WM_KEYDOWN:
        printf("KEYDOWN %u\n", (unsigned)wParam);
        if (wParam == VK_ESCAPE) {
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        if (wParam == 'M') printf("answer %d\n", MessageBoxA(hwnd, "Probe?", "Probe", MB_YESNO | MB_DEFBUTTON2));
        if (wParam == 'F') {
            HANDLE file = CreateFileA("probe.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                printf("open failed %u\n", (unsigned)GetLastError());
            } else {
                printf("open ok\n");
                CloseHandle(file);
            }
        }
        break;
    case WM_DESTROY:
        printf("DESTROY\n");
        PostQuitMessage(0);
        return 0;
    }
    fflush(stdout);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    printf("command line [%s]\n", commandLine);
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "Probe";
    RegisterClassA(&wc);
    mainWindow = CreateWindowExA(0, "Probe", "Probe", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!mainWindow) return -1;
    SetFocus(mainWindow);
    const bool windowed = strcmp(commandLine, "win") == 0;
    blind = strcmp(commandLine, "blind") == 0;
    refuse = strcmp(commandLine, "refuse") == 0;
    leave = strcmp(commandLine, "leave") == 0;
    const int w = windowed ? 320 + 2 * GetSystemMetrics(SM_CXDLGFRAME) : GetSystemMetrics(SM_CXSCREEN);
    const int h = windowed ? 240 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION)
                           : GetSystemMetrics(SM_CYSCREEN);
    SetWindowLongA(mainWindow, GWL_STYLE, windowed ? (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) : WS_POPUP);
    SetWindowPos(mainWindow, HWND_TOP, windowed ? (GetSystemMetrics(SM_CXSCREEN) - w) / 2 : 0,
                 windowed ? (GetSystemMetrics(SM_CYSCREEN) - h) / 2 : 0, w, h, 0);
    ShowWindow(mainWindow, show);
    UpdateWindow(mainWindow);

    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) {
                printf("exit %d\n", (int)msg.wParam);
                return (int)msg.wParam;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (active) {
            Frame();
        } else {
            WaitMessage();
        }
        fflush(stdout);
    }
}
