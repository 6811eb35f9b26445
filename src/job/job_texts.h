// The fixed text of the print job, in the order the job carries it, LF line ends (the writer
// turns each into CR LF). The few numbers that change live in job_writer.cpp.
#pragma once

#include <array>
#include <string_view>

namespace vm::job {

// Taken out of the main window's caption to make the document title.
inline constexpr std::string_view kCaptionProductPrefix = "Vellumark F - ";

inline constexpr std::string_view kCreatorLine = "%%Creator: PScript5.dll Version 5.2.2\n";

// After the creation date.
inline constexpr std::string_view kHeaderComments = R"(%%For: KVX
%%BoundingBox: (atend)
%%DocumentNeededResources: (atend)
%%DocumentSuppliedResources: (atend)
%%P8BIT
%%DocumentData: Clean8Bit
%%TargetDevice: (D610) (3017) 6
%%LanguageLevel: 3
%%EndComments

%%BeginDefaults
%%ViewingOrientation: 1 0 0 1
%%EndDefaults

)";

// Sets up the printer's own colour defaults when it has the procedures, under stopped so a
// printer without them goes on.
inline constexpr std::string_view kJobPatch = R"([{
%%BeginFeature: *JobPatchFile 0


%%BeginProcSet: ZAR_Default_Color_Setting 1.1 0
globaldict /ZR@_CustLimitChk true put
/DriverOps /ProcSet 2 copy resourcestatus{
 pop pop findresource dup
 /initdriverops 2 copy known{get exec}{pop pop}ifelse
 /initalwayprnht 2 copy known{get exec}{pop pop}ifelse
}{pop pop}ifelse
%%EndProcSet


%%EndFeature
} stopped cleartomark

)";

// One page per sheet, portrait, in colour. Each of these lines ends in CR LF LF.
inline constexpr std::array<std::string_view, 3> kGlobalSettingLines = {
    "globaldict /ZR@NupNumber 1 put ",
    "globaldict /ZR@Orientation 0 put ",
    "globaldict /ZR@ColorMono 2 put ",
};

inline constexpr std::string_view kSetupOpening = R"(%%BeginSetup
statusdict begin (%%[ ProductName: ) print product print ( ]%%)= flush end
[ 1 0 0 1 0 0 ] false Pscript_WinNT_Incr dup /initialize get exec

)";

// After the /mysetup line.
inline constexpr std::string_view kSetupClosing = R"(
%%EndSetup

userdict begin /ehsave save def end
%%EndPageComments
)";

// After the page setup's feature blocks.
inline constexpr std::string_view kPageSetupClosing = R"(/DeviceRGB dup setcolorspace /colspABC exch def
mysetup concat colspRefresh
%%EndPageSetup

)";

// Around the layer for documents passed through.
inline constexpr std::string_view kCompatibilityOpening = "30000 VM?\nPscript_WinNT_Incr begin\n";
inline constexpr std::string_view kCompatibilityClosing = R"(end reinitialize
Pscript_WinNT_Compat begin /$x mysetup def end
Pscript_WinNT_Incr dup /suspend get exec
Pscript_WinNT_Compat dup /initialize get exec
)";

// The image program, after its scale line: which band of the image the device renders, 0 for
// four-colour CMYK, 5 for grey, 1 to 4 for a single separation, 6 when the transfer makes
// everything blank.
inline constexpr std::string_view kImageProgramDeviceTest = R"(gsave %% Print PostScript gsave
/hascolor
/deviceinfo where
{pop deviceinfo /Colors known
{deviceinfo /Colors get exec 1 gt}
{false} ifelse}
{/statusdict where
{pop statusdict /processcolors known
{statusdict /processcolors get exec 1 gt}
{false} ifelse}
{false} ifelse}
ifelse
def
40 dict begin
/_image systemdict /image get def
/_setgray systemdict /setgray get def
/_currentgray systemdict /currentgray get def
/_settransfer systemdict /settransfer get def
/_currenttransfer systemdict /currenttransfer get def
/blank 0 _currenttransfer exec
1 _currenttransfer exec eq def
/negative blank
{0 _currenttransfer exec 0.5 lt}
{0 _currenttransfer exec 1 _currenttransfer exec gt}
ifelse def
/inverted? negative def
/level2 systemdict /languagelevel known
{languagelevel 2 ge} {false} ifelse def
/level3 systemdict /languagelevel known
{languagelevel 3 ge} {false} ifelse def
/foureq {4 index eq 8 1 roll
4 index eq 8 1 roll
4 index eq 8 1 roll
4 index eq 8 1 roll
pop pop pop pop and and and} def
hascolor {/band 0 def} {/band 5 def} ifelse
/setcmykcolor where {pop
1 0 0 0 setcmykcolor _currentgray 1 exch sub
0 1 0 0 setcmykcolor _currentgray 1 exch sub
0 0 1 0 setcmykcolor _currentgray 1 exch sub
0 0 0 1 setcmykcolor _currentgray 1 exch sub
4 {4 copy} repeat
1 0 0 0 foureq {/band 1 store} if
0 1 0 0 foureq {/band 2 store} if
0 0 1 0 foureq {/band 3 store} if
0 0 0 1 foureq {/band 4 store} if
0 0 0 0 foureq {/band 6 store} if} if
blank {/band 6 store} if
blank not {
{} bind
{} bind
{} bind
{} bind
/__settransfer {{dummy1 exec dummy2 exec}
dup 0 4 -1 roll put dup 2 _currenttransfer put
_settransfer} def
band 0 eq {
systemdict /currentcolortransfer get exec
{dummy1 exec dummy2 exec}
dup 0 11 -1 roll put dup 2 7 -1 roll put
{dummy1 exec dummy2 exec}
dup 0 10 -1 roll put dup 2 7 -1 roll put
{dummy1 exec dummy2 exec}
dup 0 9 -1 roll put dup 2 7 -1 roll put
{dummy1 exec dummy2 exec}
dup 0 8 -1 roll put dup 2 7 -1 roll put
systemdict /setcolortransfer get exec} if
band 1 eq {pop pop pop __settransfer} if
band 2 eq {pop pop __settransfer pop} if
band 3 eq {pop __settransfer pop pop} if
band 4 ge {__settransfer pop pop pop} if
} if
gsave % Image Header gsave
)";

// After the scale line.
inline constexpr std::string_view kImageProgramColourSpace = R"(level2 {
band 0 eq {
/DeviceCMYK
} {/DeviceGray} ifelse
setcolorspace currentdict /PhotoshopDuotoneColorSpace undef currentdict /PhotoshopDuotoneAltColorSpace undef } if
)";

// One row buffer per plane run and one of padding, each cols bytes.
inline constexpr std::array<std::string_view, 6> kImageProgramStrings = {
    "picstr1", "picstr2", "picstr3", "picstr4", "picstr5", "_rowpadstr"};

// From the readers to "beginimage": each row is five runs of cols bytes; band 0 reads the
// first four as C, M, Y and K and drops the fifth.
inline constexpr std::string_view kImageProgramReading =
    "/rawreaddata {currentfile exch readstring pop} def\n"
    "/padreaddata { _topPad 0 gt       { /_topPad _topPad 1 sub def pop _rowpadstr }\n"
    "\t\t\t { _subImageRows 0 gt { /_subImageRows _subImageRows 1 sub def\n"
    "\t\t\t\t\t\t\t\t\tdup _leftPad _picsubstr rawreaddata putinterval }\n"
    "\t\t\t\t\t\t\t\t  { pop _rowpadstr } ifelse } ifelse } def\n"
    R"(/image2 level2 {/image load def} {{begin
Width Height BitsPerComponent ImageMatrix
Decode length 2 eq
{/DataSource load image} if
Decode length 6 eq
{DataSource 0 get DataSource 1 get DataSource 2 get
true 3 colorimage} if
Decode length 8 eq
{DataSource 0 get DataSource 1 get
DataSource 2 get DataSource 3 get
true 4 colorimage} if
end} def} ifelse
/_image2 level2 {/_image load def} {{begin
Width Height BitsPerComponent ImageMatrix
/DataSource load _image end} def} ifelse
/beginimage {
band 0 eq band 5 eq or
{image2} if
band 1 ge band 4 le and
{{1 exch sub dummy exec} dup 3 _currenttransfer put
gsave _settransfer _image2 grestore} if
band 6 eq
{negative {{pop 0}} {{pop 1}} ifelse
_settransfer _image2} if
} def
/readdata /rawreaddata load bind def
12 dict begin
/ImageType 1 def
/Width cols def
/Height rows def
/ImageMatrix [cols 0 0 rows 0 0] def
/BitsPerComponent 8 def
band 0 eq
{/Decode [0 1 0 1 0 1 0 1] def}
{/Decode [0 1] def} ifelse
band 0 eq {
/MultipleDataSources true def
/DataSource [
{picstr1 readdata}
{picstr2 readdata}
{picstr3 readdata}
{picstr4 readdata picstr5 readdata pop}
] def} if
band 1 eq {
/DataSource {
picstr1 readdata
picstr2 readdata pop
picstr3 readdata pop
picstr4 readdata pop
picstr5 readdata pop
} def} if
band 2 eq {
/DataSource {
picstr1 readdata pop
picstr2 readdata
picstr3 readdata pop
picstr4 readdata pop
picstr5 readdata pop
} def} if
band 3 eq {
/DataSource {
picstr1 readdata pop
picstr2 readdata pop
picstr3 readdata
picstr4 readdata pop
picstr5 readdata pop
} def} if
band 4 eq {
/DataSource {
picstr1 readdata pop
picstr2 readdata pop
picstr3 readdata pop
picstr4 readdata
picstr5 readdata pop
} def} if
band 5 ge {
/DataSource {
picstr1 readdata pop
picstr2 readdata pop
picstr3 readdata pop
picstr4 readdata pop
picstr5 readdata
} def} if
currentdict end
beginimage
)";

// After the image data: the trailers of the image, the page and the document.
// The trailing blanks of four lines are part of the text.
inline constexpr std::string_view kTail =
    "\n"
    "grestore end % Image Trailer grestore\n"
    "grestore % Print PostScript grestore\n"
    "\n"
    "%%EndDocument\n"
    "\n"
    "Pscript_WinNT_Compat dup /suspend get exec\n"
    "Pscript_WinNT_Incr dup /resume get exec\n"
    "LH\n"
    "(%%[Page: 1]%%) = \n"
    "%%PageTrailer\n"
    "\n"
    "%%Trailer\n"
    "%%DocumentNeededResources: \n"
    "%%DocumentSuppliedResources: \n"
    "%%+ procset Pscript_WinNT_VMErrorHandler 5.0 0\n"
    "%%+ procset Pscript_FatalError 5.0 0\n"
    "%%+ procset Pscript_Win_Basic 5.0 0\n"
    "%%+ procset Pscript_Win_Utils_L2 5.0 0\n"
    "%%+ procset Pscript_WinNT_Compat 5.0 0\n"
    "Pscript_WinNT_Incr dup /terminate get exec\n"
    "ehsave restore\n"
    "(%%[LastPage]%%) = \n"
    "%%EOF\n";

// The universal exit twice, the second with the PJL end of job: the printer leaves PostScript.
inline constexpr std::string_view kEndOfJobSequence = "\x1b%-12345X\x1b%-12345X@PJL EOJ\r\n";

}  // namespace vm::job
