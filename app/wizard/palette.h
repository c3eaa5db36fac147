#pragma once
// Every colour the wizard's windows draw with, by the role it plays, so that each window
// paints the same forms: the main window and its "Black" skin, the pages, the parameters
// page's frames and labels, and the splash. Straight (not premultiplied) 8-bit RGBA.

#include <cstdint>

namespace app {

struct TColour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  std::uint8_t alpha = 255;

  friend bool operator==(const TColour&, const TColour&) = default;
};

// The main window's frame, behind the banner, the page area and the buttons.
inline constexpr TColour kMainWindowColour{0x26, 0x26, 0x26};

// The "Black" skin of the main window's buttons: a vertical gradient (top, middle, bottom)
// with a one-pixel frame and rounded corners; the caption light on it.
struct TButtonSkin {
  TColour text;
  TColour frame;
  TColour top;
  TColour middle;
  TColour bottom;
};
inline constexpr int kButtonCornerRadius = 3;
inline constexpr TButtonSkin kButtonNormal{
    {0xF0, 0xF0, 0xF0}, {0x00, 0x00, 0x00}, {0x5A, 0x5A, 0x5A}, {0x2B, 0x2B, 0x2B},
    {0x10, 0x10, 0x10}};
inline constexpr TButtonSkin kButtonHot{
    {0xFF, 0xFF, 0xFF}, {0x7F, 0xB2, 0xF0}, {0x6E, 0x6E, 0x6E}, {0x3A, 0x3A, 0x3A},
    {0x1A, 0x1A, 0x1A}};
// Pressed: one flat colour.
inline constexpr TColour kButtonPressed{0x0A, 0x0A, 0x0A};
// The frame of the button that has the focus.
inline constexpr TColour kButtonFocusFrame{0xA0, 0xC8, 0xF8};
// Disabled: still a button, lighter than the bar it stands on, with its frame (no middle
// stop: the gradient runs from top to bottom).
inline constexpr TButtonSkin kButtonDisabled{
    {0x8C, 0x8C, 0x8C}, {0x5E, 0x5E, 0x5E}, {0x48, 0x48, 0x48}, {0x3E, 0x3E, 0x3E},
    {0x34, 0x34, 0x34}};

// The agreement's memo and the folder picker and its list, in the skin.
inline constexpr TColour kMemoBackground{0x1C, 0x1C, 0x1C};
inline constexpr TColour kMemoText{0xE6, 0xE6, 0xE6};
inline constexpr TColour kSkinFrame{0x00, 0x00, 0x00};
inline constexpr TColour kSkinSelection{0x3A, 0x6E, 0xA5};
inline constexpr TColour kPickerBackground{0x2B, 0x2B, 0x2B};
inline constexpr TColour kPickerText{0xF0, 0xF0, 0xF0};
inline constexpr TColour kPickerHotFrame{0x7F, 0xB2, 0xF0};

// Balloon hints: black on the standard info colour.
inline constexpr TColour kBalloonText{0x00, 0x00, 0x00};
inline constexpr TColour kBalloonBackground{0xFF, 0xFF, 0xE1};

// The pages: white, group boxes framed in a pale blue.
inline constexpr TColour kPageBackground{0xFF, 0xFF, 0xFF};
inline constexpr TColour kGroupFrame{0xC8, 0xD8, 0xEC};
inline constexpr int kGroupCornerRadius = 3;
// The welcome page's third smooth label; a smooth label's soft shadow.
inline constexpr TColour kWelcomeAccent{0xA2, 0xBD, 0xFD};
inline constexpr TColour kSmoothLabelShadow{0x00, 0x00, 0x00, 60};

// The parameters page.
inline constexpr TColour kInstructionsText{0x1A, 0x42, 0x84};  // Label1
inline constexpr TColour kBlinkOn{0xEA, 0x00, 0x00};           // Label7, alternating
inline constexpr TColour kBlinkOff{0x37, 0x9B, 0xFF};
// The parameters page's field labels and the finish page's contact block.
inline constexpr TColour kLabelText{0x3C, 0x3C, 0x3C};
inline constexpr TColour kStarText{0xB9, 0x00, 0x00};
// A framed edit's frame, and under the mouse or with the focus (30% darker).
inline constexpr TColour kEditFrame{0x84, 0xC1, 0xFF};
inline constexpr TColour kEditHotFrame{0x66, 0x94, 0xC4};
inline constexpr TColour kEditBackground{0xFF, 0xFF, 0xFF};
// The numeric edit: the gradient active-caption colour, under the mouse the active-caption
// colour of the Windows standard scheme.
inline constexpr TColour kNumericFrame{0xB9, 0xD1, 0xEA};
inline constexpr TColour kNumericHotFrame{0x99, 0xB4, 0xD1};
// The two separators: a horizontal gradient that fades in and out at both ends.
inline constexpr TColour kSeparatorEnd{0x84, 0xC1, 0xFF, 0x00};
inline constexpr TColour kSeparatorMiddle{0x1A, 0x42, 0x84};
// PBar: a rounded frame, the chunk a horizontal gradient, the percentage in the middle.
inline constexpr TColour kProgressFrame{0x9D, 0xB4, 0xD0};
inline constexpr TColour kProgressBackground{0xF4, 0xF8, 0xFC};
inline constexpr TColour kProgressText{0x1A, 0x42, 0x84};
inline constexpr TColour kProgressChunkLeft{0x84, 0xC1, 0xFF};
inline constexpr TColour kProgressChunkRight{0x1A, 0x42, 0x84};
inline constexpr int kProgressCornerRadius = 6;

// The finish page's congratulation labels.
inline constexpr TColour kFinishLabelText{0x20, 0x42, 0x7B};

// The splash: the title's and the version line's vertical text gradients (top, bottom), the
// publisher line, and the progress bar (frame, translucent ground, a horizontal gradient, the
// percentage in white).
inline constexpr TColour kSplashTitleTop{0x85, 0xC9, 0xF1};
inline constexpr TColour kSplashTitleBottom{0xFB, 0xFE, 0xFF};
inline constexpr TColour kSplashVersionTop{0xFF, 0xFF, 0x00};
inline constexpr TColour kSplashVersionBottom{0xE8, 0xF4, 0xF4};
// The title's engraving: a dark copy one pixel down and right, a light one up and left.
inline constexpr TColour kSplashEngraveDark{0x00, 0x00, 0x00, 160};
inline constexpr TColour kSplashEngraveLight{0xFF, 0xFF, 0xFF, 60};
inline constexpr TColour kSplashPublisherText{0xE1, 0xF1, 0xF4};
inline constexpr TColour kSplashProgressFrame{0x80, 0x80, 0x80};
inline constexpr TColour kSplashProgressGround{0x20, 0x20, 0x20, 200};
inline constexpr TColour kSplashProgressLeft{0x00, 0xD5, 0x80};
inline constexpr TColour kSplashProgressRight{0x01, 0x7C, 0x96};
inline constexpr TColour kSplashProgressText{0xFF, 0xFF, 0xFF};

}  // namespace app
