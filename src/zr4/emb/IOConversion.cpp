/*
 * Converts sub-designs, threads and applique data between the editing model and the records of the
 * file format, in both directions. Writing walks the stitches once and cuts them into colour
 * blocks, each with a start point, a thread and encoded stitch bytes. Reading adds a colour change
 * for each block and then decodes its bytes through a StitchReader, whose callbacks append
 * stitches to the same design. Enumerated values pass through small two-way tables, so a value
 * outside a table becomes a fixed default.
 */
#include "zr4/emb/IOConversion.h"

#include <initializer_list>
#include <map>
#include <vector>

#include "maths/KyvCurveToPolyCubicBezier.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/StopData.h"

namespace KyvSoftware::Zr4::IOConversion {

namespace {

using libZr4::Zr4Rgb;

// The single line break used in written notation texts, whatever breaks the design's own text
// holds.
constexpr wchar_t kLineSeparator[] = L"\u2028";
// Outline curves are smoothed with the tension the applique record uses.
constexpr float kOutlineTension = 0.6f;

// Bits above the low 24 are dropped, so Pack gives the same number back only for colours up to
// 0xFFFFFF.
Zr4Rgb Unpack(std::uint32_t colour) {
  return {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
          static_cast<std::uint8_t>(colour >> 16)};
}

// Inverse of Unpack, with red in the lowest byte. The model's run colours and felting colour use
// this layout.
std::uint32_t Pack(const Zr4Rgb& c) {
  return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
         static_cast<std::uint32_t>(c.b) << 16;
}

// A two-way table of values; both directions share the same pairs.
template <class Model, class Record>
class ValueMap {
 public:
  // emplace keeps the first entry for a key. If two pairs shared a record value, ToModel would
  // return the model value listed first.
  ValueMap(std::initializer_list<std::pair<Model, Record>> pairs, Model modelDefault,
           Record recordDefault)
      : m_modelDefault(modelDefault), m_recordDefault(recordDefault) {
    for (const auto& [m, r] : pairs) {
      m_toRecord.emplace(m, r);
      m_toModel.emplace(r, m);
    }
  }
  // An unlisted value gives the default instead of failing, so conversion goes on but the original
  // value is lost.
  Record ToRecord(Model m) const {
    const auto found = m_toRecord.find(m);
    return found == m_toRecord.end() ? m_recordDefault : found->second;
  }
  Model ToModel(Record r) const {
    const auto found = m_toModel.find(r);
    return found == m_toModel.end() ? m_modelDefault : found->second;
  }

 private:
  std::map<Model, Record> m_toRecord;
  std::map<Record, Model> m_toModel;
  Model m_modelDefault;
  Record m_recordDefault;
};

// The listed values map to themselves; what the table adds is the fallback, so 11 becomes rayon in
// both directions. The table is built on the first call and then shared, as are the two below.
const ValueMap<std::uint8_t, std::uint8_t>& MaterialMap() {
  static const ValueMap<std::uint8_t, std::uint8_t> map(
      {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}},
      kMaterialRayon, kMaterialRayon);
  return map;
}

// Types outside 0 to 3 become 0 in both directions.
const ValueMap<std::int32_t, std::uint8_t>& AppliqueTypeMap() {
  static const ValueMap<std::int32_t, std::uint8_t> map({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0, 0);
  return map;
}

// Textures outside 0 to 7 become 7 in both directions, so 9 turns into 7.
const ValueMap<std::uint8_t, std::uint8_t>& TextureMap() {
  static const ValueMap<std::uint8_t, std::uint8_t> map(
      {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}, 7, 7);
  return map;
}

// Builds the written form of an applique payload. StitchReader::OnCmdApplique does the reverse, so
// a field added here needs its counterpart there.
libZr4::Applique ConvertApplique(const AppliqueData& data) {
  libZr4::Applique record;
  record.Type = ConvertAppliqueType(data.appliqueType);
  record.Thickness = data.thickness;
  record.RenderingSize = {data.renderingSize.width, data.renderingSize.height};
  record.Position = {data.position.x, data.position.y};
  record.Rotation = data.rotation;
  record.FabricUUID = data.fabricUUID;
  record.QuickAppliqueColor = data.quickAppliqueColor;
  record.QuickAppliqueTexture = ConvertAppliqueTexture(data.quickAppliqueTexture);
  record.ImageType = ConvertImageType(data.imageType);
  // The image is held by a pointer that may be null; the record's image data then stays as
  // constructed.
  if (data.imageData) record.ImageData = *data.imageData;
  for (const auto& shape : data.shapes) {
    std::vector<libZr4::KyvCurve> curve;
    curve.reserve(shape.size());
    for (const AppliqueData::Point_Corner& p : shape)
      curve.push_back({{p.point.x, p.point.y}, static_cast<std::uint8_t>(p.isCorner ? 1 : 0)});
    // Shapes and Beziers gain one entry each per outline, so equal indices in the two lists
    // describe the same outline.
    record.Shapes.push_back(std::move(curve));
    // The smooth curve is computed afresh from the points and corner flags at each write. Reading
    // ignores it, so edits belong in the shapes.
    const std::vector<CommonTypes::PointF> bezier =
        Maths::KyvCurveToPolyCubicBezier([&shape](unsigned i) { return shape[i].point; },
                                         [&shape](unsigned i) { return shape[i].isCorner; },
                                         static_cast<unsigned>(shape.size()), kOutlineTension);
    std::vector<libZr4::Zr4PointF> points;
    points.reserve(bezier.size());
    for (const CommonTypes::PointF& p : bezier) points.push_back({p.x, p.y});
    record.Beziers.push_back(std::move(points));
  }
  return record;
}

// Keeps the low 16 bits and reads them as signed: -5 stays -5, while 40000 becomes -25536. Going
// through unsigned types makes the wrap explicit.
std::int16_t Low16(std::int32_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v)));
}

}  // namespace

// A format other than PNG or JPEG is recorded as None; the image bytes themselves are converted
// separately.
libZr4::EZr4ImgFmt ConvertImageType(AppliqueData::ImageType type) {
  switch (type) {
    case AppliqueData::ImageType::PNG:
      return libZr4::EZr4ImgFmt::PNG;
    case AppliqueData::ImageType::JPEG:
      return libZr4::EZr4ImgFmt::JPEG;
    default:
      return libZr4::EZr4ImgFmt::None;
  }
}

AppliqueData::ImageType ConvertImageType(libZr4::EZr4ImgFmt type) {
  switch (type) {
    case libZr4::EZr4ImgFmt::PNG:
      return AppliqueData::ImageType::PNG;
    case libZr4::EZr4ImgFmt::JPEG:
      return AppliqueData::ImageType::JPEG;
    default:
      return AppliqueData::ImageType::None;
  }
}

// The table is keyed by the enumerator's number, so renumbering AppliqueType would change what is
// written.
std::uint8_t ConvertAppliqueType(AppliqueType type) {
  return AppliqueTypeMap().ToRecord(static_cast<std::int32_t>(type));
}

AppliqueType ConvertAppliqueType(std::uint8_t type) {
  return static_cast<AppliqueType>(AppliqueTypeMap().ToModel(type));
}

std::uint8_t ConvertAppliqueTexture(AppliqueData::TextureType texture) {
  return TextureMap().ToRecord(texture);
}

AppliqueData::TextureType ConvertAppliqueTexture(std::uint8_t texture) {
  return static_cast<AppliqueData::TextureType>(TextureMap().ToModel(texture));
}

libZr4::EMaterialType ConvertMaterialType(MaterialType material) {
  return MaterialMap().ToRecord(material);
}

MaterialType ConvertMaterialType(libZr4::EMaterialType material) {
  return static_cast<MaterialType>(MaterialMap().ToModel(material));
}

// Converts the texts, then the runs, then the effect. The first run goes into the primary colour
// and the others into the variegation list, so the sewing order is kept.
libZr4::Thread ConvertThread(const CEmbThread& thread) {
  libZr4::Thread record;
  record.Manufacturer = thread.manufacturerName;
  record.Identifier = thread.serialNumber;
  record.Name = thread.nickName;
  record.Weight = thread.threadWeight;
  record.MaterialType = ConvertMaterialType(thread.materialType);
  // Only the value 1 counts as blended here, while reading takes any non-zero value as blended.
  record.IsBlended = thread.blend == 1 ? 1 : 0;

  // A thread without runs (a classic record of count 0 makes one) is the default run.
  static const std::vector<CEmbThread::RGB_Length> kDefaultRuns{CEmbThread::RGB_Length{0, 1}};
  // Both branches are existing vectors, so the reference binds without a copy, and front() below
  // has a run to return even for an empty list.
  const std::vector<CEmbThread::RGB_Length>& runs =
      thread.colours.empty() ? kDefaultRuns : thread.colours;
  record.PrimaryColour = Unpack(runs.front().colour);
  // The primary length is set only when other runs follow. Runs of lengths 3 and 5 give a primary
  // length of 3 and one variegation entry of length 5.
  if (runs.size() > 1) {
    record.PrimaryColourLength = static_cast<std::uint16_t>(runs.front().length);
    for (std::size_t i = 1; i < runs.size(); ++i)
      record.Variegation.push_back(
          {Unpack(runs[i].colour), static_cast<std::uint16_t>(runs[i].length)});
  }

  // The concrete class of the effect selects the record class. An effect of a kind not tested
  // below leaves the record without one, so a new effect needs a branch here and in the reverse
  // conversion.
  const IColourEffect* effect = thread.colourEffect.get();
  if (effect == nullptr) return record;
  if (const auto* e = dynamic_cast<const CE_PuffyFoam*>(effect)) {
    auto out = std::make_unique<libZr4::PuffyFoam>();
    out->Height = e->height;
    record.Effect = std::move(out);
  } else if (const auto* e = dynamic_cast<const CE_TwinNeedle*>(effect)) {
    auto out = std::make_unique<libZr4::TwinNeedle>();
    out->Width = e->distanceBetweenNeedles;
    // The second thread goes through this same function, so its own runs and effect are written
    // too.
    out->SecondThread = ConvertThread(e->colour);
    record.Effect = std::move(out);
  } else if (const auto* e = dynamic_cast<const CE_DualNeedle*>(effect)) {
    auto out = std::make_unique<libZr4::DualNeedle>();
    out->SecondThread = ConvertThread(e->colour);
    record.Effect = std::move(out);
  } else if (const auto* e = dynamic_cast<const CE_WingNeedle*>(effect)) {
    auto out = std::make_unique<libZr4::WingNeedle>();
    out->Width = e->wingWidth;
    record.Effect = std::move(out);
  } else if (const auto* e = dynamic_cast<const CE_FeltingNeedle*>(effect)) {
    auto out = std::make_unique<libZr4::FeltingNeedle>();
    out->Colour = Unpack(e->colour);
    record.Effect = std::move(out);
  } else if (const auto* e = dynamic_cast<const CE_CutworkNeedle*>(effect)) {
    auto out = std::make_unique<libZr4::CutworkNeedle>();
    out->Type = e->needle;
    record.Effect = std::move(out);
  }
  return record;
}

// Reverse of the conversion above. The record's effect becomes a newly made model effect, shared
// with no other thread.
CEmbThread ConvertThread(const libZr4::Thread& record) {
  CEmbThread thread;
  thread.manufacturerName = record.Manufacturer;
  thread.serialNumber = record.Identifier;
  thread.nickName = record.Name;
  thread.threadWeight = record.Weight;
  thread.materialType = ConvertMaterialType(record.MaterialType);
  thread.blend = record.IsBlended != 0 ? 1 : 0;

  // A new CEmbThread already holds one default run; left in place, it would come before the
  // primary colour.
  thread.colours.clear();
  // Without variegation the stored primary length is ignored and the single run gets length 1,
  // matching the writer, which does not set it in that case.
  const std::uint32_t primaryLength = record.Variegation.empty() ? 1 : record.PrimaryColourLength;
  thread.colours.push_back({Pack(record.PrimaryColour), primaryLength});
  for (const libZr4::VariegationThread& run : record.Variegation)
    thread.colours.push_back({Pack(run.Colour), run.Length});

  const libZr4::ColourEffect* effect = record.Effect.get();
  if (effect == nullptr) return thread;
  if (const auto* e = dynamic_cast<const libZr4::PuffyFoam*>(effect)) {
    auto out = std::make_shared<CE_PuffyFoam>();
    out->height = e->Height;
    thread.colourEffect = std::move(out);
  } else if (const auto* e = dynamic_cast<const libZr4::TwinNeedle*>(effect)) {
    auto out = std::make_shared<CE_TwinNeedle>();
    out->distanceBetweenNeedles = e->Width;
    // Recursive, so an effect on the second thread is restored as well.
    out->colour = ConvertThread(e->SecondThread);
    thread.colourEffect = std::move(out);
  } else if (const auto* e = dynamic_cast<const libZr4::DualNeedle*>(effect)) {
    auto out = std::make_shared<CE_DualNeedle>();
    out->colour = ConvertThread(e->SecondThread);
    thread.colourEffect = std::move(out);
  } else if (const auto* e = dynamic_cast<const libZr4::WingNeedle*>(effect)) {
    auto out = std::make_shared<CE_WingNeedle>();
    out->wingWidth = e->Width;
    thread.colourEffect = std::move(out);
  } else if (const auto* e = dynamic_cast<const libZr4::FeltingNeedle*>(effect)) {
    auto out = std::make_shared<CE_FeltingNeedle>();
    out->colour = Pack(e->Colour);
    thread.colourEffect = std::move(out);
  } else if (const auto* e = dynamic_cast<const libZr4::CutworkNeedle*>(effect)) {
    auto out = std::make_shared<CE_CutworkNeedle>();
    out->needle = e->Type;
    thread.colourEffect = std::move(out);
  }
  return thread;
}

// Fills record from design and returns two counts: normal stitches, and all stitches visited. One
// colour change, three normal stitches and a trim give {3, 5}. Colour blocks and notation are
// appended, so the record should come in without any.
std::pair<std::uint32_t, std::uint32_t> ConvertSubDesign(
    const std::shared_ptr<IEmbSubDesign>& design, libZr4::SubDesign& record) {
  const auto type = static_cast<std::uint8_t>(design->GetType());
  if (type <= 2)
    record.Type = type;
  else if (type == static_cast<std::uint8_t>(EmbSubDesignType::Beads))
    record.Type = 0;  // the bead parameters tell it again on reading
  record.GroupID = design->GetGroupId();
  // The record gets its own clone, as the design's parameters are shared and const.
  if (const IEmbSubDesign::RecreationParamsPtr params = design->GetRecreationParams())
    record.Parameters = params->Clone();
  // Only kinds that the design reports are asked for, because GetDesignText throws for a missing
  // one. Tags are not written as notation.
  for (const EmbTextType textType : design->EnumerateTextTypes()) {
    if (textType != EmbTextType::Notes && textType != EmbTextType::Settings) continue;
    record.notation.push_back({static_cast<std::uint8_t>(textType),
                               design->GetDesignText(textType, std::wstring(kLineSeparator))});
  }

  std::uint32_t normal = 0;
  std::uint32_t visited = 0;
  // Index of the open colour block, -1 until the first colour change. It rises by one at each
  // colour change, which matches the rule that the n-th change begins colour n.
  std::int64_t colour = -1;
  libZr4::Zr4Point start;
  // One buffer serves all blocks in turn: the encoder is built on it, and closeBlock stores a copy
  // in the record.
  std::vector<std::uint8_t> bytes;
  libZr4::StitchReadWrite encoder(bytes);
  const auto closeBlock = [&] {
    // A design without any colour change has no thread to look up, so no block is written for it.
    if (colour < 0) return;
    // A colour with no runs still owns its block; the thread conversion gives it one.
    record.ColourBlocks.push_back(
        {start, ConvertThread(design->GetColour(static_cast<std::uint64_t>(colour))), bytes});
  };
  design->VisitStitches([&](const CEmbStitch& stitch, unsigned, unsigned) {
    // Counts stitches of every type, including those that the switch below writes nothing for.
    ++visited;
    // The record's points and the encoder take 16-bit coordinates, while the model's are wider.
    const std::int16_t x = Low16(stitch.position.x);
    const std::int16_t y = Low16(stitch.position.y);
    switch (stitch.type) {
      case EmbStitchType::Normal:
        encoder.WriteStitch(x, y);
        ++normal;
        break;
      case EmbStitchType::ColourChange:
        if (colour >= 0 && !bytes.empty()) closeBlock();
        // closeBlock reads start, bytes and colour by reference, so they may change only after the
        // previous block is stored.
        start = {x, y};
        // Gives the encoder the new block's start point, the same point the reader passes to its
        // decoder before decoding.
        encoder.Init(x, y);
        bytes.clear();
        ++colour;
        break;
      case EmbStitchType::Stop: {
        // The cast gives null for a missing payload as well as for one of another kind; the stop
        // is then written with an empty text.
        const auto* stop = dynamic_cast<const StopData*>(stitch.payload.get());
        encoder.WriteStop(stop ? stop->text : std::string());
        break;
      }
      case EmbStitchType::Trim:
        encoder.WriteTrim();
        break;
      case EmbStitchType::Applique:
        // An applique stitch without applique data writes nothing, but it is still part of the
        // visited count.
        if (const auto* applique = dynamic_cast<const AppliqueData*>(stitch.payload.get()))
          encoder.WriteApplique(ConvertApplique(*applique));
        break;
      default:
        break;
    }
    return IEmbSubDesign::VisitContinuation::Continue;
  });
  // Blocks are otherwise closed by the next colour change, and the last one has none after it.
  closeBlock();
  return {normal, visited};
}

// Builds a new design that shares neither parameters nor stitch data with the record.
std::shared_ptr<IEmbSubDesign> ConvertSubDesign(const libZr4::SubDesign& record) {
  auto design = std::make_shared<CEmbSubDesign>();
  // Set before the kind, because the test below asks the design for its parameters, and because
  // clearing parameters can itself change the kind.
  design->SetRecreationParams(record.Parameters
                                  ? IEmbSubDesign::RecreationParamsPtr(record.Parameters->Clone())
                                  : nullptr);
  // Bead designs are written with type 0, so their kind is recovered from the class of the
  // parameters. The cast of a null pointer gives null, which leads to the stored type.
  if (dynamic_cast<const RecreationParams::CEmbBeadParam*>(design->GetRecreationParams().get()))
    design->SetType(EmbSubDesignType::Beads);
  else
    design->SetType(static_cast<EmbSubDesignType>(record.Type));
  // Types 0 and 1 are the values of Notes and Settings; blocks with other types are skipped. If a
  // type occurs twice, the later text replaces the earlier one.
  for (const libZr4::NotationTextBlock& block : record.notation) {
    if (block.type == 0 || block.type == 1)
      design->SetDesignText(static_cast<EmbTextType>(block.type), block.text);
  }
  design->SetGroupId(record.GroupID);
  for (const libZr4::ColourBlock& block : record.ColourBlocks) {
    // Adds the thread and its colour change together, which keeps the two lists in step. It must
    // come before decoding, since the reader's callbacks append to the end of the design.
    design->AddColourStitch(ConvertThread(block.thread), {block.Start.x, block.Start.y}, true,
                            true);
    // The record is const, so the decoder works on a copy of the bytes.
    std::vector<std::uint8_t> data = block.StitchData;
    libZr4::StitchReadWrite decoder(data);
    // Decoding has to begin from the same point the encoder was given for this block.
    decoder.Init(block.Start.x, block.Start.y);
    StitchReader reader(design);
    // What decodes before a fault stays; the next block is read as usual.
    decoder.ReadStitches(&reader);
  }
  return design;
}

}  // namespace KyvSoftware::Zr4::IOConversion

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;

// This and the other callbacks append in the order the decoder calls them, with both flags true;
// the writer does not store a stitch's flags.
void StitchReader::OnCmdStitch(std::int16_t x, std::int16_t y) {
  m_design->AddStitch(CEmbStitch({x, y}, EmbStitchType::Normal, true, true));
}

void StitchReader::OnCmdTrim(std::int16_t x, std::int16_t y) {
  m_design->AddStitch(CEmbStitch({x, y}, EmbStitchType::Trim, true, true));
}

// The text is wrapped in StopData, the payload class the writer looks for, so it survives another
// write. An empty text still gets a payload.
void StitchReader::OnCmdStop(std::int16_t x, std::int16_t y, const std::string& text) {
  m_design->AddStitch(
      CEmbStitch({x, y}, EmbStitchType::Stop, true, true, std::make_unique<StopData>(text)));
}

// Rebuilds the model payload from the record, passing type, texture and image format through the
// same conversions as the writer, so unknown numbers become the defaults.
void StitchReader::OnCmdApplique(std::int16_t x, std::int16_t y, const libZr4::Applique& record) {
  auto data = std::make_unique<AppliqueData>();
  data->imageType = IOConversion::ConvertImageType(record.ImageType);
  data->appliqueType = IOConversion::ConvertAppliqueType(record.Type);
  data->quickAppliqueTexture = IOConversion::ConvertAppliqueTexture(record.QuickAppliqueTexture);
  data->position = {record.Position.x, record.Position.y};
  data->renderingSize = {record.RenderingSize.cx, record.RenderingSize.cy};
  data->rotation = record.Rotation;
  data->thickness = record.Thickness;
  data->fabricUUID = record.FabricUUID;
  data->quickAppliqueColor = record.QuickAppliqueColor;
  // The Béziers are derived data; the outline points are what the model keeps.
  for (const auto& curve : record.Shapes) {
    // Each outline gets its own list of points in stored order, and any non-zero corner byte
    // counts as a corner.
    std::vector<AppliqueData::Point_Corner> shape;
    shape.reserve(curve.size());
    for (const libZr4::KyvCurve& c : curve) shape.push_back({{c.Point.x, c.Point.y}, c.IsCorner != 0});
    data->shapes.push_back(std::move(shape));
  }
  // The pointer is set even when the record holds no image, so after reading, an absent image is
  // an empty vector and not a null pointer.
  data->imageData = std::make_shared<const std::vector<std::uint8_t>>(record.ImageData);
  // The payload is moved into the stitch, so data must not be used after this line.
  m_design->AddStitch(CEmbStitch({x, y}, EmbStitchType::Applique, true, true, std::move(data)));
}
