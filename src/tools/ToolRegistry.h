#pragma once
// The canvas's set of tools under their names.
#include "document/canvas/Tools.h"

namespace KyvSoftware::RorodIdev {

// Registers every action tool under its name with the delegate, makes "selectDefault" the
// default and active tool and adds the passive draw tools; the frame-time tool only when
// KYV_PD_SVG_SHOW_FRAMERATE begins with "1". A delegate without the drawing-document side
// registers nothing. Called once per manager.
void RegisterTools(Tools::ITools& tools, Tools::IToolDelegate& delegate);

}  // namespace KyvSoftware::RorodIdev
