#pragma once
// Colours and fonts as the window describes them. A colour is a 0x00BBGGRR value or,
// with the top bit set, the index of a system colour that each backend resolves to
// its own palette.

#include <cstdint>
#include <string>

using TColor = std::uint32_t;

inline constexpr TColor SystemColorFlag = 0x80000000;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clWindow = SystemColorFlag | 5;
inline constexpr TColor clWindowText = SystemColorFlag | 8;
inline constexpr TColor clHighlight = SystemColorFlag | 13;
inline constexpr TColor clHighlightText = SystemColorFlag | 14;
inline constexpr TColor clBtnFace = SystemColorFlag | 15;
inline constexpr TColor clGrayText = SystemColorFlag | 17;

inline constexpr bool IsSystemColor(TColor color) { return (color & SystemColorFlag) != 0; }

inline constexpr std::uint8_t RUSSIAN_CHARSET = 204;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;

struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

// A rectangle in pixels: Left and Top inside, Right and Bottom just outside.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// A negative Height is the character height in pixels, without internal leading.
struct TFont {
    std::string Name = "Tahoma";
    int Height = -11;
    std::uint8_t Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;

    bool operator==(const TFont&) const = default;
};
