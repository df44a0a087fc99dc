#pragma once
// The platform end of the drawing code's clipboard hooks: the system clipboard through
// Qt, carrying drawing-document bytes under a private MIME type. GUI thread only.
#include <cstdint>

namespace KyvSoftware::RorodIdev {

enum EClipboardTarget : std::int32_t {
  ClipboardTargetNone = 0,
  ClipboardTargetPlatform = 1,  // the system clipboard
};

// Our private type; the last two components are fixed, the domain before them is ours.
inline constexpr const char* kClipboardMimeType = "application/x-org.corvian-fyx.clipboard.v1";

// For the platform target installs the write hook, then the read hook; any other target
// installs nothing. The write hook answers true only when the clipboard then holds our
// type; the read hook answers only data of exactly our type.
void RegisterClipboardFunctions(EClipboardTarget target);

}  // namespace KyvSoftware::RorodIdev
