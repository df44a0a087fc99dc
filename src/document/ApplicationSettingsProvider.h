#pragma once
// The drawing application ships none of the embroidery engine's data files. At start-up,
// before the event loop, its entry installs a settings provider that answers every file
// request with an empty path, and makes the system fill catalogue serve one built-in
// pattern, index 35, from a table compiled into the program.
namespace KyvSoftware::RorodIdev {

// Replaces any earlier provider and pattern source. Takes the settings-provider lock and
// then the catalogue's lock, one after the other, never both.
void EnableMireloSettingsProvider();

}  // namespace KyvSoftware::RorodIdev
