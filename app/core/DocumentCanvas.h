#pragma once
// What the window document asks of its canvas, without the canvas's platform.
class IDocumentCanvas {
 public:
  virtual ~IDocumentCanvas() = default;
  virtual void SetNeedsDisplay() = 0;
  // A disabled canvas takes no tool input.
  virtual void SetEnabled(bool enabled) = 0;
  virtual float CurrentPercentOfRealSize() const = 0;
  // Millimetres measured by 100 screen points.
  virtual void SetRealSizeF(float realSize) = 0;
  virtual void ZoomByPercentage(float percentage) = 0;
};
