#pragma once
// Rewrites an imported drawing into the forms the application edits: cardinal paths
// become corner-and-curve paths, gradient and robot fills plain solid ones, robot and
// special lines plain visible lines with round joins and caps. Each function changes the
// tree in place.
namespace KyvSoftware::RorodIdev {

class CRoot;
class CPathBase;

// Replaces every cardinal path that is a child of a group or of the root by a
// corner-and-curve path at the same place. A path that cannot be converted stays.
void ConvertObjectsForMirelo(CRoot& root);
// AdjustFillForMirelo, then AdjustLineForMirelo, on every path of the tree.
void AdjustPathPropertiesForMirelo(CRoot& root);
// Drops the robot fill record and sets the fill rule to even-odd; gradient and robot
// fills become solid fills in the fill's colour.
void AdjustFillForMirelo(CPathBase& path);
// Join and cap round (2) and no robot line record; line types 1 to 5 become a visible
// plain line (type 0).
void AdjustLineForMirelo(CPathBase& path);

}  // namespace KyvSoftware::RorodIdev
