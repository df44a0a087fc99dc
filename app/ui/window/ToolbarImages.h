#pragma once
// The images of the drawing window's toolbar, built into the program from the PNG files
// of app/ui/images (drawn by generators/MakeToolbarImages.cpp), registered by the names of
// their files. They must be registered before the first application delegate, which
// tints the snap images once.

// Registers each image whose name has no image yet.
void RegisterToolbarImages();
