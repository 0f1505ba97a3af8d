// The one test of a sound text, which its reader, its writer and every change use.
#pragma once

#include "text/frame.h"

namespace texts {

// The stored form keeps each count (paragraphs, and a paragraph's runs) and the anchor code in 16 bits.
constexpr int kMaxStoredCount = 32767;
constexpr std::uint32_t kMaxAnchorCode = 0xFFFF;

// Whether the text can be kept, stored and drawn: every count within what its stored form holds, a width that
// the layout, which measures in floats, does not take for 0 unless it is 0, and a box that is placeable
// (BoxPlacement::isPlaceable) with the reach of its styles. A change that would leave a text unsound is
// refused, and the text stays as it was.
bool isSound(const TextObject& text);

// isSound for a text that was sound, and had paragraphs, before its placement, anchor code or flags changed,
// its characters were replaced by those of one paragraph in its own styles, or its characters took another
// font or a size within its style's range. Such a text's styles reach so little beyond its box that a
// placement far within the range of doubles takes any of them, so only a text placed near the limits walks
// its styles. The runs that restyling an edited text's selection splits are held to their limit by the
// restyle itself.
bool staysSound(const TextObject& text);

// Whether a sound text stays sound with this placement in place of its own, and then takes it.
bool placeSoundly(TextObject& text, const BoxPlacement& placement);

// Whether a sound text stays sound when one of its styles takes this length. The others keep the box
// placeable already, so only the new one is tried, without a walk over the styles.
bool takesStyleLength(const TextObject& text, double length);

// Whether a text that was sound stays so with the paragraphs from `first` up to `stop`, which were just added
// to it side by side (unless `first` is the first paragraph, the one in front of it was there before): only
// they are walked, and the paragraphs counted.
bool keepsSoundWith(const TextObject& text, const ParaRec& first, const ParaRec* stop);

// How many more paragraphs a paragraph of this length is held to the length limit by. A piece may stop one
// byte short of the limit so as not to cut a character of two bytes, so this may count one too many.
std::size_t paragraphsBeyondOne(std::size_t length);

// Whether a sound text stays sound with this many more paragraphs.
bool hasRoomForParagraphs(const TextObject& text, std::size_t added);

// How far beyond its box what the text draws may reach, in its own space: a few times the longest length of
// its styles (a size, margin, indent or spacing).
double stylesReach(const TextObject& text);

// The longest length of the styles of the paragraphs and their characters, without the text's margins.
double longestParagraphLength(const TextObject& text);

} // namespace texts
