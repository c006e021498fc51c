#pragma once
// The window messages the engine's window procedure and input translation work
// with. The window layer turns the system's events into these records; the
// numbering and the packing of the two parameters follow the classic desktop
// message conventions the game's code was written against (positions packed as
// signed 16-bit halves, key repeat flags in the high bits, wheel notches of 120).
#include <cstdint>

namespace platform {

struct WindowMessage {
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// Message numbers.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_MOVE = 0x0003; // lParam: client origin (x, y)
constexpr uint32_t WM_SIZE = 0x0005; // wParam: SIZE_*; lParam: client width, height
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;  // wParam: 1 shown, 0 hidden
constexpr uint32_t WM_QUIT = 0x0012;        // wParam: exit code
constexpr uint32_t WM_ACTIVATEAPP = 0x001C; // wParam: 1 active, 0 inactive
constexpr uint32_t WM_SETCURSOR = 0x0020;   // lParam low word: hit-test code
constexpr uint32_t WM_KEYDOWN = 0x0100;     // wParam: virtual key; lParam: key flags
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;       // wParam: character byte
constexpr uint32_t WM_SYSKEYDOWN = 0x0104; // keys pressed while Alt is held, and F10
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_MOUSEMOVE = 0x0200; // lParam: client x, y
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A; // wParam high word: delta; lParam: screen x, y
constexpr uint32_t WM_SIZING = 0x0214;
constexpr uint32_t WM_EXITSIZEMOVE = 0x0232; // the user finished resizing or moving

// WM_SIZE kinds.
constexpr uint64_t SIZE_RESTORED = 0;
constexpr uint64_t SIZE_MINIMIZED = 1;
constexpr uint64_t SIZE_MAXIMIZED = 2;

// WM_SETCURSOR hit-test code of the client area.
constexpr int64_t HTCLIENT = 1;

// Mouse button state bits in the wParam of mouse messages.
constexpr uint64_t MK_LBUTTON = 0x0001;
constexpr uint64_t MK_RBUTTON = 0x0002;
constexpr uint64_t MK_SHIFT = 0x0004;
constexpr uint64_t MK_CONTROL = 0x0008;
constexpr uint64_t MK_MBUTTON = 0x0010;

// One notch of the mouse wheel.
constexpr int WHEEL_DELTA = 120;

// Key message lParam bits: repeat count in bits 0-15, scan code in 16-23,
// bit 29 Alt held, bit 30 key was already down, bit 31 key is being released.
constexpr int64_t KEYFLAG_ALT_DOWN = int64_t(1) << 29;
constexpr int64_t KEYFLAG_PREVIOUS_DOWN = int64_t(1) << 30;
constexpr int64_t KEYFLAG_RELEASED = int64_t(1) << 31;

// Virtual-key codes.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
constexpr int VK_0 = 0x30; // '0' to '9' follow
constexpr int VK_A = 0x41; // 'A' to 'Z' follow
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60; // to VK_NUMPAD9 = 0x69
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70; // to VK_F24 = 0x87
constexpr int VK_F10 = 0x79;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;      // ;
constexpr int VK_OEM_PLUS = 0xBB;   // =
constexpr int VK_OEM_COMMA = 0xBC;  // ,
constexpr int VK_OEM_MINUS = 0xBD;  // -
constexpr int VK_OEM_PERIOD = 0xBE; // .
constexpr int VK_OEM_2 = 0xBF;      // /
constexpr int VK_OEM_3 = 0xC0;      // `
constexpr int VK_OEM_4 = 0xDB;      // [
constexpr int VK_OEM_5 = 0xDC;      // backslash
constexpr int VK_OEM_6 = 0xDD;      // ]
constexpr int VK_OEM_7 = 0xDE;      // '

// Parameter packing helpers.
constexpr int64_t MakeLParam(int low, int high)
{
    return int64_t(uint32_t(uint16_t(int16_t(low))) | (uint32_t(uint16_t(int16_t(high))) << 16));
}
constexpr uint16_t LowWord(uint64_t value)
{
    return uint16_t(value & 0xFFFF);
}
constexpr uint16_t HighWord(uint64_t value)
{
    return uint16_t((value >> 16) & 0xFFFF);
}
// The signed x and y packed into an lParam.
constexpr int GetXParam(int64_t lParam)
{
    return int16_t(LowWord(uint64_t(lParam)));
}
constexpr int GetYParam(int64_t lParam)
{
    return int16_t(HighWord(uint64_t(lParam)));
}
// The signed wheel delta in the high word of a WM_MOUSEWHEEL wParam.
constexpr int GetWheelDeltaParam(uint64_t wParam)
{
    return int16_t(HighWord(wParam));
}

} // namespace platform
