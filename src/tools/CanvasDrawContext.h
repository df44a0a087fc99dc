#pragma once
// The draw context a view lends its tools for one drawing pass. It paints into the
// calling thread's current Cairo target in that target's coordinates (the view sets up
// document units), and is also the renderer's IGraphicsContext, so the tool that draws
// the drawing reaches it by a run-time cast.
#include <memory>

#include "document/canvas/DrawContext.h"
#include "document/canvas/Tool.h"

namespace KyvSoftware::Tools {

// The delegate is asked for the zoom, which keeps dashes at their screen length; it must
// outlive the context. Live for one pass: the line width last set carries over from shape
// to shape (1 before any).
std::unique_ptr<IDrawContext> MakeDrawContext(IToolDelegate& delegate);

}  // namespace KyvSoftware::Tools
