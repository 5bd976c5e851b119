#pragma once
// A window's outline as one span of pixels per row, the form in which a shaped window
// describes itself to the code that draws around it (the drop shadow).

#include <vector>

namespace platform {

struct RowSpan {
    int start = 0; // first pixel inside
    int end = 0;   // one past the last pixel inside; start >= end is a row with none
};

// The rows of a rounded rectangle of width by height whose corners are quarter ellipses of
// ellipseWidth by ellipseHeight (0 for square corners); a row with no pixel is {width, 0}.
std::vector<RowSpan> RoundedOutline(int width, int height, int ellipseWidth, int ellipseHeight);

} // namespace platform
