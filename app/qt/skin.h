#pragma once
// The look shared by every form: the fonts the forms name, with close stand-ins where they
// are not installed, the "Black" skin of the skinnable controls and the balloon hints, as a
// Qt style sheet applied to the whole application.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <span>

#include "app/wizard/control_table.h"
#include "app/wizard/palette.h"

class QLabel;
class QWidget;

namespace app {

// Tahoma at `pixel_size`; falls back to Liberation Sans, then DejaVu Sans, then the
// toolkit's sans-serif.
QFont TahomaFont(int pixel_size, bool bold = false);

// MS Sans Serif at `pixel_size`, with the same fallbacks.
QFont MsSansSerifFont(int pixel_size, bool bold = false);

// A font the forms name, with the fallbacks above.
QFont SpecFont(const TFontDef& font);

inline QColor ToQColor(const TColour& colour) {
  return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

// "#RRGGBB", for a style sheet.
inline QString StyleColour(const TColour& colour) {
  return ToQColor(colour).name();
}

inline QRect ToQRect(const TRect& rect) {
  return QRect(rect.left, rect.top, rect.width, rect.height);
}

// Chains the tab order of `form`'s children named in `controls` by their ranks.
void SetTabOrderOf(std::span<const TControlDef> controls, QWidget* form);

// A picture stretched over `layout` (left, top, width, height in `parent`), from a resource.
QLabel* MakePicture(const QString& resource, const QRect& layout, QWidget* parent);

// The corner radius of the balloon hints' frame, in pixels.
inline constexpr int kBalloonRadius = 6;

// Applies the "Black" skin to the whole application: its style sheet, and balloon hints cut
// to their rounded frame.
void ApplyBlackSkin();

// The style sheet of the "Black" skin: buttons, read-only memo, folder picker, progress bar
// and balloon hints (Tahoma 11 px, framed in the dark 3D-shadow colour).
QString BlackSkinStyleSheet();

}  // namespace app
