#pragma once
// Something on screen that stands for a guide point and that the tutorial finger may point at.
// The gameplay HUD's hint circles implement it: the HUD is built on top of this module, so the
// finger knows them only through this interface.

namespace game {

class GuidePoint;

class GuidePointMarker {
 public:
  virtual ~GuidePointMarker() = default;
  // The guide point the marker follows; null while it follows none.
  virtual GuidePoint* markedGuidePoint() const = 0;
};

}  // namespace game
