#pragma once
// The design model to and from the records of the Zr4 file: threads with their runs and
// effects, sub-designs with their stitches cut into colour blocks of encoded commands, and
// the small value maps of appliques and materials. Values outside a map take its default,
// so converting never fails on an unknown value.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/io/Applique.h"
#include "zr4/io/DesignRecords.h"
#include "zr4/io/StitchReadWrite.h"
#include "zr4/io/ThreadRecords.h"

namespace KyvSoftware::Zr4::IOConversion {

// A thread without runs is written as one black run of length 1. More than one run
// writes the first as the primary colour with its length and the rest as variegation.
libZr4::Thread ConvertThread(const CEmbThread& thread);
CEmbThread ConvertThread(const libZr4::Thread& record);

// Fills a fresh record. Answers (normal stitches written, stitches visited of every kind).
// Stitches before the first colour change are counted but written nowhere; a colour
// whose block got no command is dropped when the next colour change comes.
std::pair<std::uint32_t, std::uint32_t> ConvertSubDesign(
    const std::shared_ptr<IEmbSubDesign>& design, libZr4::SubDesign& record);
// A new sub-design; stitch data that breaks off keeps the stitches decoded before.
std::shared_ptr<IEmbSubDesign> ConvertSubDesign(const libZr4::SubDesign& record);

libZr4::EZr4ImgFmt ConvertImageType(AppliqueData::ImageType type);
AppliqueData::ImageType ConvertImageType(libZr4::EZr4ImgFmt type);
std::uint8_t ConvertAppliqueType(AppliqueType type);
AppliqueType ConvertAppliqueType(std::uint8_t type);
std::uint8_t ConvertAppliqueTexture(AppliqueData::TextureType texture);
AppliqueData::TextureType ConvertAppliqueTexture(std::uint8_t texture);
libZr4::EMaterialType ConvertMaterialType(MaterialType material);
MaterialType ConvertMaterialType(libZr4::EMaterialType material);

}  // namespace KyvSoftware::Zr4::IOConversion

// Rebuilds the model stitches of one colour block while its command stream is decoded.
class StitchReader final : public KyvSoftware::libZr4::IStitchReader {
 public:
  explicit StitchReader(std::shared_ptr<KyvSoftware::Zr4::IEmbSubDesign> design)
      : m_design(design.get()), m_owner(std::move(design)) {}

  void OnCmdStitch(std::int16_t x, std::int16_t y) override;
  void OnCmdTrim(std::int16_t x, std::int16_t y) override;
  void OnCmdStop(std::int16_t x, std::int16_t y, const std::string& text) override;
  void OnCmdApplique(std::int16_t x, std::int16_t y,
                     const KyvSoftware::libZr4::Applique& applique) override;

 private:
  KyvSoftware::Zr4::IEmbSubDesign* m_design;
  std::shared_ptr<KyvSoftware::Zr4::IEmbSubDesign> m_owner;  // alive while decoding
};
