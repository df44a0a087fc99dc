#pragma once
// The application's run: the Qt application and the runtime around it, the delegate, the
// first windows, the event loop.

// What the program prepares before the event loop, in this order: the application's
// settings provider (with the built-in fill pattern), the SVG loader that inserting files
// calls, and the system clipboard as the drawing code's clipboard.
void InstallCoreServices();

// QApplication adopts the locale of the environment for every category; the number
// writers of the drawing code expect a point as decimal separator, so numbers go back to
// the "C" locale right after it started; the lengths of the interface keep the user's
// decimal point.
void ResetNumericLocale();

// Runs until the last window closed or the user quit; answers the exit status. The
// command line's files are opened, else one new window; an option it does not know is
// reported on standard error with status 2, before any window opens.
int RunApplication(int argc, char** argv);

// "CORVIAN+ FYX" and the version, as "--version" shows it.
const char* VersionText();
