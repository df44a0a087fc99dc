#pragma once
// A design fitted to a machine format that holds fewer colours than the design has (PES
// holds 250): its threads are joined as the layer fit joins colours (those of one chart
// thread are one, then the nearest), so that the file is written rather than refused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "export/embroidery/EmbroideryFileBytes.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/Zr4DesignData.h"

namespace KyvSoftware::RorodIdev {

// Joins the threads of the sub-design in place until at most most remain (at least one).
// Threads equal by manufacturer and code are one thread; of the two nearest in colour, the
// blocks of the one with fewer stitches take the other's thread. Threads with a colour
// effect (a cutwork, twin or wing needle) are never joined but count. Answers the threads
// left.
std::size_t JoinSubDesignThreads(Zr4::IEmbSubDesign& design, std::size_t most);

// The colours of the data's design as a machine format counts them: its colour blocks,
// and each stop one more (PES sews a stop as a colour change).
std::size_t MachineFileColourCount(const Zr4::Zr4DesignData& data);

// What a save did to fit a format's colours.
struct MachineColourFit {
  std::string format;       // the format's short name, "PES"
  std::size_t colours = 0;  // the design's, as the format counts them
  std::size_t holds = 0;    // the most the format holds
  std::size_t sewn = 0;     // the colours of the file
  bool stops = false;       // the design's stops count among the colours
};

struct FittedDesign {
  std::unique_ptr<Zr4::IEmbSubDesign> design;  // its threads joined; null when nothing fits
  std::unique_ptr<Zr4::Zr4DesignData> data;    // after export processing; may point into design
  MachineColourFit fit;
};

// For a machine format of the embroidery export that holds fewer colours than data (the
// design after processing) has: design joined as little as makes it fit, then processed
// again. A null design when the format holds the colours as they are, or when no join
// brings them within (the writer then refuses as before). design is only read.
FittedDesign FitDesignToFormatColours(const Zr4::IEmbSubDesign& design, const Zr4::Zr4DesignData& data,
                                      std::int64_t format,
                                      const EmbroideryExportProcessing& processing = RunEmbroideryExportProcessing);

}  // namespace KyvSoftware::RorodIdev
