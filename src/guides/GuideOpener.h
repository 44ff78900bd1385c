#pragma once

// Opening a guide the way start-up and the settings window's OK do: refer to the guide's window
// (which creates it when none is open) and show it, place it on the guide screen, build its image.
// Each guide kind has one function here; the callers compare the kind and call it.
namespace GuideOpener {
void OpenShadeGuide();
void OpenUnderlineGuide();
void OpenRectangleGuide();

// After the screens changed (one added, removed or resized, or another made the primary), the open
// guide is placed again as an opening would place it now: a guide whose screen went away moves to
// the first screen, its band held within it, and moves back once its own screen returns.
void FollowScreens();
}  // namespace GuideOpener
