// vellumark-profiles: writes the program's two default colour profiles into a folder.
//
//   vellumark-profiles FOLDER
//
// "sRGB.icm" describes the pictures' colour. "RAR711A2.VER" describes the printer: a version 4
// output profile, CMYK to and from Lab, whose tables are sampled from the toner model of
// toner_printer_model.h. Perceptual and saturation share one pair of tables; the relative
// colorimetric pair keeps the printer's own black.

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "toner_printer_model.h"

namespace {

using namespace vm::profiles;

constexpr const char* kUsage = "usage: vellumark-profiles FOLDER\n";
constexpr const char* kPictureProfileName = "sRGB.icm";
constexpr const char* kPrinterProfileName = "RAR711A2.VER";
constexpr const char* kPictureDescription = "Vellumark sRGB";
constexpr const char* kPrinterDescription = "Vellumark four-toner LED printer, CMYK";
constexpr const char* kCopyright = "Made by the Vellumark build; free to use";
constexpr double kProfileVersion = 4.3;
constexpr int kInkGridPoints = 17;  // nodes per ink axis of the ink-to-colour tables
constexpr int kLabGridPoints = 33;  // nodes per axis of the colour-to-ink tables
constexpr double kFullScale = 65535.0;
// The header's creation date: 2024-01-01 00:00:00 as six big-endian 16-bit numbers at byte 24.
constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kDateOffset = 24;
constexpr std::array<std::uint8_t, 12> kFixedDate = {0x07, 0xE8, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};

enum class Rendering { Perceptual, Colorimetric };

struct TableSource {
  const Printer& printer;
  const PerceptualMapping& mapping;
  Rendering rendering;
};

void ReportLibraryError(cmsContext, cmsUInt32Number code, const char* text) {
  std::cerr << "vellumark-profiles: colour library error " << code << ": " << text << "\n";
}

cmsUInt16Number EncodedCoverage(double coverage) {
  return static_cast<cmsUInt16Number>(std::nearbyint(std::clamp(coverage, 0.0, 1.0) * kFullScale));
}

cmsInt32Number SampleInkToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const TableSource& source = *static_cast<const TableSource*>(cargo);
  const Ink ink{in[0] / kFullScale, in[1] / kFullScale, in[2] / kFullScale, in[3] / kFullScale};
  cmsCIELab lab = PrintedLab(source.printer, ink);
  if (source.rendering == Rendering::Perceptual) lab = PerceptualFromRelative(source.mapping, lab);
  cmsFloat2LabEncoded(out, &lab);
  return TRUE;
}

cmsInt32Number SampleLabToInk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const TableSource& source = *static_cast<const TableSource*>(cargo);
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  if (source.rendering == Rendering::Perceptual) lab = RelativeFromPerceptual(source.mapping, lab);
  const Ink ink = InkForLab(source.printer, lab);
  out[0] = EncodedCoverage(ink.c);
  out[1] = EncodedCoverage(ink.m);
  out[2] = EncodedCoverage(ink.y);
  out[3] = EncodedCoverage(ink.k);
  return TRUE;
}

// Identity curves, a sampled table, identity curves: the shape that the version 4 table types
// store. Returns null on failure.
cmsPipeline* SampledTable(cmsUInt32Number inputs, cmsUInt32Number outputs,
                          cmsUInt32Number gridPoints, cmsSAMPLER16 sampler, TableSource source) {
  cmsPipeline* table = cmsPipelineAlloc(nullptr, inputs, outputs);
  if (table == nullptr) return nullptr;
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, gridPoints, inputs, outputs, nullptr);
  const bool ok =
      grid != nullptr && cmsStageSampleCLut16bit(grid, sampler, &source, 0) &&
      cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, inputs, nullptr)) &&
      cmsPipelineInsertStage(table, cmsAT_END, grid) &&
      cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, outputs, nullptr));
  if (!ok) {
    // A stage the pipeline did not take is still ours to free.
    if (grid != nullptr && cmsPipelineStageCount(table) < 2) cmsStageFree(grid);
    cmsPipelineFree(table);
    return nullptr;
  }
  return table;
}

bool WriteText(cmsHPROFILE profile, cmsTagSignature tag, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  if (mlu == nullptr) return false;
  const bool ok = cmsMLUsetASCII(mlu, "en", "US", text) && cmsWriteTag(profile, tag, mlu);
  cmsMLUfree(mlu);
  return ok;
}

// Writes a table under `tag` (the profile keeps a copy) and lets `sharing` point at the same
// bytes, when given.
bool WriteTable(cmsHPROFILE profile, cmsPipeline* table, cmsTagSignature tag,
                std::optional<cmsTagSignature> sharing = std::nullopt) {
  if (table == nullptr) return false;
  bool ok = cmsWriteTag(profile, tag, table);
  cmsPipelineFree(table);
  if (sharing) ok = ok && cmsLinkTag(profile, *sharing, tag);
  return ok;
}

// The profile with its header's creation date set to kFixedDate, so that every build writes the
// same bytes; the identifier is computed again over the fixed header.
bool SaveReproducibly(cmsHPROFILE profile, const std::string& path) {
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile, nullptr, &size)) return false;
  std::vector<std::uint8_t> bytes(size);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size) || size < kHeaderBytes) return false;
  std::copy(kFixedDate.begin(), kFixedDate.end(), bytes.begin() + kDateOffset);
  cmsHPROFILE fixed = cmsOpenProfileFromMem(bytes.data(), size);
  if (fixed == nullptr) return false;
  const bool ok = cmsMD5computeID(fixed) && cmsSaveProfileToFile(fixed, path.c_str());
  cmsCloseProfile(fixed);
  return ok;
}

bool SaveAndClose(cmsHPROFILE profile, const std::string& path, bool ok) {
  ok = ok && SaveReproducibly(profile, path);
  cmsCloseProfile(profile);
  if (!ok) std::cerr << "vellumark-profiles: cannot write " << path << "\n";
  return ok;
}

bool WritePictureProfile(const std::string& path) {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  if (profile == nullptr) return false;
  const bool ok = WriteText(profile, cmsSigProfileDescriptionTag, kPictureDescription) &&
                  WriteText(profile, cmsSigCopyrightTag, kCopyright);
  return SaveAndClose(profile, path, ok);
}

bool WritePrinterProfile(const std::string& path) {
  const Printer printer = MakePrinter(PrinterData{});
  const PerceptualMapping mapping = MakePerceptualMapping(printer);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  if (profile == nullptr) return false;
  cmsSetProfileVersion(profile, kProfileVersion);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);

  cmsCIEXYZ paperWhite;  // the absolute media white, for the absolute colorimetric intent
  cmsLab2XYZ(cmsD50_XYZ(), &paperWhite, &printer.data.paper);
  bool ok = WriteText(profile, cmsSigProfileDescriptionTag, kPrinterDescription) &&
            WriteText(profile, cmsSigCopyrightTag, kCopyright) &&
            cmsWriteTag(profile, cmsSigMediaWhitePointTag, &paperWhite);

  const TableSource perceptual{printer, mapping, Rendering::Perceptual};
  const TableSource colorimetric{printer, mapping, Rendering::Colorimetric};
  ok = ok &&
       WriteTable(profile, SampledTable(4, 3, kInkGridPoints, SampleInkToLab, perceptual),
                  cmsSigAToB0Tag, cmsSigAToB2Tag) &&
       WriteTable(profile, SampledTable(3, 4, kLabGridPoints, SampleLabToInk, perceptual),
                  cmsSigBToA0Tag, cmsSigBToA2Tag) &&
       WriteTable(profile, SampledTable(4, 3, kInkGridPoints, SampleInkToLab, colorimetric),
                  cmsSigAToB1Tag) &&
       WriteTable(profile, SampledTable(3, 4, kLabGridPoints, SampleLabToInk, colorimetric),
                  cmsSigBToA1Tag);
  return SaveAndClose(profile, path, ok);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << kUsage;
    return 2;
  }
  cmsSetLogErrorHandler(ReportLibraryError);
  const std::string folder = argv[1];
  const bool ok = WritePictureProfile(folder + "/" + kPictureProfileName) &&
                  WritePrinterProfile(folder + "/" + kPrinterProfileName);
  return ok ? 0 : 1;
}
