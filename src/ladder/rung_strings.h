#pragma once
// String-table numbers of the rung and its grid.

inline constexpr int kSidWarningCaption = 78;
inline constexpr int kSidRungTooTall = 683;
inline constexpr int kSidNotConnectedAtTop = 9640;
inline constexpr int kSidNotConnectedAtBottom = 9641;
inline constexpr int kSidNotConnectedOnLeft = 9642;
inline constexpr int kSidNotConnectedOnRight = 9643;
