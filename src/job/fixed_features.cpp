// The blocks every job carries unchanged. Bodies are the lines after the empty line that follows
// the feature comment; mind the blanks at the start of lines, the interpreter's text keeps them.
#include <span>
#include <string_view>

#include "job/feature_form.h"

namespace vm::job {
namespace {

// One standard block of a fixed run. AppendAll passes each one to AppendFeature with the default
// "}featurecleanup", so its body follows the feature comment and the empty line after it.
struct FixedFeature {
  // The text written after "%%BeginFeature: ", the keyword and then its option, as in "*ZRCollate
  // False".
  std::string_view feature;  // keyword and option
  std::string_view body;
};

// Non-PPD blocks: no empty line after the comment, one empty line after the block.
struct NonPpdFeature {
  // The text written after "%%BeginNonPPDFeature: "; no empty line is written after that comment
  // line.
  std::string_view feature;
  // The block's only line of code, with its trailing '\n'. AppendLines writes it, so it ends CR LF
  // like the hand-written frame around it.
  std::string_view line;
};

// The printer never times a job out and waits up to 300 seconds for data.
constexpr NonPpdFeature kTimeouts[] = {
    {"JobTimeout 0",
     "0 /languagelevel where{pop languagelevel}{1}ifelse 2 ge{1 dict dup/JobTimeout  4 -1 roll "
     "put setuserparams}{statusdict/setjobtimeout get exec}ifelse\n"},
    {"WaitTimeout 300",
     "300 /languagelevel where{pop languagelevel}{1}ifelse 2 ge{1 dict dup/WaitTimeout 4 -1 roll "
     "put setuserparams}{statusdict/waittimeout 3 -1 roll put}ifelse\n"},
};

// The one standard block without the empty line after its comment.
constexpr std::string_view kTraySwitch =
    "featurebegin{\n"
    "%%BeginFeature: *TraySwitch False\n"
    "1 dict dup /TraySwitch false put setpagedevice\n"
    "%%EndFeature\n"
    "}featurecleanup\n";

// The job type block comes before the collate block, the order the JobTypeAndCollate run writes
// them.
constexpr FixedFeature kJobTypeAndCollate[] = {
    {"*ZRJob_Type Normal", " globaldict /ZR@_Type 0 put\n"},
    {"*ZRCollate False", " << /Collate false >> setpagedevice\n"},
};

// The FINE resolution body asks the printer for its head resolution. 600 gives [600 1200], any
// other answer gives [1200 1200], and a printer without /headresolution also gets [600 1200].
constexpr FixedFeature kScreenResolutionHairLine[] = {
    {"*ZRScreenObo True", " globaldict /ZR@bscreenobo true put\n"},
    {"*ZRResolution FINE",
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     "  pop pop findresource\n"
     "  dup /headresolution 2 copy known{\n"
     "   get exec 600 eq{[600 1200]}{[1200 1200]}ifelse\n"
     "  }{pop pop [600 1200]}ifelse\n"
     "  600 0 1 2 6 -1 roll /setzrresolution get exec\n"
     " }{pop pop}ifelse\n"},
    {"*ZRHairLine True",
     " globaldict /ZR@bstrokeadj true put\n"
     " true setstrokeadjust\n"},
};

// Each body turns one page-device feature off, using its own setpagedevice call: manual feed, then
// duplex with tumble, then separations.
constexpr FixedFeature kFeedDuplexSeparation[] = {
    {"*ZRManualFeed False", " 1 dict dup /ManualFeed false put setpagedevice\n"},
    {"*Duplex None",
     " <<\n"
     " /Duplex false /Tumble false /Policies << /Duplex 2 >>\n"
     " >> setpagedevice\n"},
    {"*ZRSeparationorder OFF", " << /Separations false >> setpagedevice\n"},
};

// Order matters in this run. *ZRColorICMS puts ZR@_ICMS 1 when ZR@_ColorSelect is 2, and the later
// blocks test ZR@_ICMS. *ZRCMYKProfile puts ZR@_CMYK_IN_LN 2 when ZR@_ICMS is 1, and
// *ZRPreserveBlack reads that value later: it picks CustomCMYKMode 2 when the value is 2, and 1
// otherwise or when the key is absent.
constexpr FixedFeature kColour[] = {
    {"*ZRControl Graph",
     " globaldict /ZR@ColorMono 2 copy known{pop pop}{0 put}ifelse\n"
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     "  pop pop findresource\n"
     "  globaldict /ZR@ColorMono get 1 eq{\n"
     "   5 4 false <</SelectHalftone 1>> true 6 -1 roll }{\n"
     "   1 2 false <</SelectColorMode 2 /SelectHalftone 1>> false 6 -1 roll\n"
     "   }ifelse\n"
     "  /setcolmode 2 copy known{get exec}{7{pop}repeat}ifelse\n"
     " }{pop pop}ifelse\n"},
    {"*ZRTargetColor None",
     " globaldict /ZR@_ColorSelect 2 copy known{get 1 eq{\n"
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource <</CMYKTransform 1>> exch /setdrinfo get exec\n"
     " }{pop pop}ifelse\n"
     " }if }{pop pop}ifelse\n"},
    {"*ZRColorICMS ICCPro",
     " globaldict /ZR@_ColorSelect 2 copy known{get 2 eq{\n"
     " globaldict /ZR@_ICMS 1 put\n"
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource <</SelectColorMode 2 /InkSimulation 0>> exch /setdrinfo get exec\n"
     " }{pop pop}ifelse\n"
     " }if }{pop pop}ifelse\n"},
    {"*ZRBlackSubGra Glossy",
     " globaldict /ZR@_ICMS 2 copy known{get 2 le{\n"
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource 1 exch /setdri_bk get exec\n"
     " }{pop pop}ifelse\n"
     " /ColorRendering /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource 0 exch /setcmout get exec\n"
     " }{pop pop}ifelse\n"
     " }if }{pop pop}ifelse\n"},
    {"*ZRColorRenderStyle Natural",
     " globaldict /ZR@_ColorSelect 2 copy known{ get 1 eq{\n"
     " currentpagedevice /UseCIEColor 2 copy known{get not{\n"
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource dup 2 exch /setdri_cm get exec 1 exch /setcrd get exec\n"
     " }{pop pop}ifelse\n"
     " }if}{pop pop}ifelse\n"
     " }if }{pop pop}ifelse\n"},
    {"*ZRColorRenderDict Perceptual",
     " globaldict /ZR@_ICMS 2 copy known{get 2 le{\n"
     " /ColorRendering /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource 0 exch /setrenderingintent get exec\n"
     " }{pop pop}ifelse\n"
     " }if}{pop pop}ifelse\n"},
    {"*ZRCMYKProfile Link",
     " globaldict /ZR@_ICMS 2 copy known{get 1 eq{\n"
     " globaldict /ZR@_CMYK_IN_LN 2 put\n"
     " }if }{pop pop}ifelse\n"},
    {"*ZRRGBProfile OutType1",
     " globaldict /ZR@_ICMS 2 copy known{ get 2 le{\n"
     " /ColorRendering /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource 1 exch /setrgbuserprofile get exec\n"
     " }{pop pop}ifelse\n"
     " }if }{pop pop}ifelse\n"},
    {"*ZRCMYKInputProfile InputType4",
     " globaldict /ZR@_ICMS 2 copy known { get 1 eq {\n"
     " /ColorRendering /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource 1 exch /setcmykuserprofile get exec\n"
     " }{pop pop}ifelse\n"
     " }if }{pop pop}ifelse\n"},
    {"*ZRCMYKLinkProfile None",
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource false 0 3 -1 roll /setzrlinkprof get exec\n"
     " }{pop pop}ifelse\n"},
    {"*ZROutProfile Auto", "\n"},  // a second empty line, no code
    {"*ZRSimProfile None",
     " globaldict /ZR@_ICMS 2 copy known{get 2 eq{\n"
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource <</CMYKTransform 1>> exch /setdrinfo get exec\n"
     " }{pop pop}ifelse\n"
     " }if }{pop pop}ifelse\n"},
    {"*ZRPureBlack True",
     " /ColorRendering /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource 1 exch /setblackpreservation get exec\n"
     " }{pop pop}ifelse\n"},
    {"*ZRPreserveBlack True",
     " globaldict /ZR@_ICMS 2 copy known{\n"
     " get 2 le{\n"
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource\n"
     " globaldict /ZR@_CMYK_IN_LN 2 copy known{\n"
     "  get 2 eq{2}{1}ifelse\n"
     " }{pop pop 1}ifelse\n"
     " <</CustomCMYKMode 3 -1 roll>> exch /setdrinfo get exec\n"
     " }{pop pop}ifelse\n"
     " }if\n"
     " }{pop pop}ifelse\n"},
    {"*ZRImageSmoothing False", " globaldict /ZR@b_ISmooth false put\n"},
    {"*ZRColorMatch Normal",
     " globaldict /ZR@_ICMS 2 copy known{get 2 le{\n"
     " /ColorRendering /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource 2 exch /setcoloroperationtype get exec\n"
     " }{pop pop}ifelse\n"
     " }if }{pop pop}ifelse\n"},
    {"*ZRAlwaysPrnHT True",
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource /initalwayprnht get exec\n"
     " globaldict /ZR@_AlwaysPrHT true put\n"
     " }{pop pop}ifelse\n"},
    {"*ZROverPrint False", " globaldict /ZR@_K_OVP false put\n"},
    {"*ZRDrumClean OFF", ""},
    {"*ZRHDDSpool False", ""},
};

// Only the first two page setup blocks carry code: a page rotation call and the overlay flag. The
// rest name an option with an empty body.
constexpr FixedFeature kPageSetup[] = {
    {"*ZREnvRotate False",
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource /winpagerotate get exec\n"
     " }{pop pop}ifelse\n"},
    {"*ZROverlay NotUse", " globaldict /ZR@_Overlay 0 put\n"},
    {"*Resolution 600dpi", ""},
    {"*ZROptionTray 0", ""},
    {"*ZROptionDuplex False", ""},
    {"*ZRHDD False", ""},
    {"*InstalledMemory 256MB", ""},
    {"*ZRJobLimit False", ""},
};

// Writes the blocks in array order. A span lets every constexpr table above pass straight in.
void AppendAll(ByteSink& sink, std::span<const FixedFeature> features) {
  for (const FixedFeature& feature : features) AppendFeature(sink, feature.feature, feature.body);
}

}  // namespace

// Frames one standard block. The body text keeps '\n' line ends, and AppendLines turns each into
// CR LF. The frame's own lines are written with CR LF directly.
void AppendFeature(ByteSink& sink, std::string_view feature, std::string_view body,
                   std::string_view cleanup) {
  Append(sink, "featurebegin{\r\n%%BeginFeature: ");
  Append(sink, feature);
  // Two line ends: one closes the feature comment, the other makes the empty line every standard
  // block has after it.
  Append(sink, "\r\n\r\n");
  AppendLines(sink, body);
  Append(sink, "%%EndFeature\r\n");
  // `cleanup` carries no line end of its own; the next line adds it. A cleanup of "}featurecleanup
  // " therefore leaves a blank before the CR LF.
  Append(sink, cleanup);
  Append(sink, "\r\n");
}

// Each case writes its whole run and returns. A value outside the listed enumerators falls out of
// the switch and writes nothing.
void AppendFixedRun(ByteSink& sink, FixedRun run) {
  switch (run) {
    case FixedRun::Timeouts:
      // Non-PPD blocks use their own frame rather than AppendFeature. There is no empty line after
      // the comment. The extra CR LF after "}featurecleanup" leaves one empty line after each
      // block.
      for (const NonPpdFeature& timeout : kTimeouts) {
        Append(sink, "featurebegin{\r\n%%BeginNonPPDFeature: ");
        Append(sink, timeout.feature);
        Append(sink, "\r\n");
        AppendLines(sink, timeout.line);
        Append(sink, "%%EndNonPPDFeature\r\n}featurecleanup\r\n\r\n");
      }
      return;
    // The tray switch block is stored as complete text and passed to AppendLines as a whole.
    // AppendFeature would add the empty line after the comment that this block lacks.
    case FixedRun::TraySwitch:
      AppendLines(sink, kTraySwitch);
      return;
    case FixedRun::JobTypeAndCollate:
      AppendAll(sink, kJobTypeAndCollate);
      return;
    case FixedRun::ScreenResolutionHairLine:
      AppendAll(sink, kScreenResolutionHairLine);
      return;
    case FixedRun::FeedDuplexSeparation:
      AppendAll(sink, kFeedDuplexSeparation);
      return;
    case FixedRun::Colour:
      AppendAll(sink, kColour);
      return;
    case FixedRun::PageSetup:
      AppendAll(sink, kPageSetup);
      return;
  }
}

}  // namespace vm::job
