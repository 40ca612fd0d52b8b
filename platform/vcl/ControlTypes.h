// Small value types of the control model: sets of shift states and control styles, mouse
// buttons, drag states and the virtual key codes the controls look at.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <initializer_list>

// A set over a small enumeration (the class library's "set of T").
template <typename E>
class TSmallSet {
public:
    constexpr TSmallSet() = default;
    constexpr TSmallSet(std::initializer_list<E> items)
    {
        for (E e : items) m_bits |= Bit(e);
    }
    constexpr bool Contains(E e) const { return (m_bits & Bit(e)) != 0; }
    constexpr bool Empty() const { return m_bits == 0; }
    constexpr TSmallSet& Include(E e) { m_bits |= Bit(e); return *this; }
    constexpr TSmallSet& Exclude(E e) { m_bits &= ~Bit(e); return *this; }
    constexpr uint32_t Bits() const { return m_bits; }
    friend constexpr bool operator==(TSmallSet, TSmallSet) = default;

private:
    static constexpr uint32_t Bit(E e) { return 1u << static_cast<unsigned>(e); }
    uint32_t m_bits = 0;
};

enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSmallSet<TShiftStateItem>;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Cursor identifiers: 0 is the default cursor, the built-in ones are negative.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crDrag = -12;
constexpr TCursor crHSplit = -14;

// Horizontal alignment of a text in its cell.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

enum TControlStyleItem : uint8_t {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents,
};
using TControlStyle = TSmallSet<TControlStyleItem>;

enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragMode : uint8_t { dmManual, dmAutomatic };

// Virtual key codes (the values of the window system).
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_NUMPAD0 = 0x60;  // to VK_NUMPAD0 + 9
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F1 = 0x70;
