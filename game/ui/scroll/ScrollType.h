#pragma once
// The direction the content of a recycling list moves as the user advances
// through it. 0 and 1 scroll vertically (the item step is along the height),
// 2 and 3 horizontally (along the width).
enum class ScrollType { BottomToTop = 0, TopToBottom = 1, LeftToRight = 2, RightToLeft = 3 };
