#pragma once

// Opening a guide the way start-up and the settings window's OK do: refer to the guide's window
// (which creates it when none is open) and show it, place it on the guide screen, build its image.
// Each guide kind has one function here; the callers compare the kind and call it.
namespace GuideOpener {
void OpenShadeGuide();
void OpenUnderlineGuide();
void OpenRectangleGuide();
}  // namespace GuideOpener
