#pragma once
// How the stitches of one colour are drawn when its needle or material is special: the
// threads drawn for every stitch, where each lies beside the needle points, in which
// order, whether as felt, and how high the foam stands.
#include "fundamentals/CommonTypes.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::Zr4::Drawing {

struct SpecialDrawData {
  CEmbThread threads[10];                  // the first threadCount are drawn
  CommonTypes::PointI offsets[10] = {};    // of each thread from the needle points
  double foamHeight = 0;                   // for the normal and height maps
  int threadCount = 0;                     // 1 or 2
  int currentThread = 0;                   // the thread being drawn
  bool shuffle = false;                    // the threads of a stitch in random order
  bool felting = false;                    // drawn as soft felt blobs
};

}  // namespace KyvSoftware::Zr4::Drawing
